// CDialogBase: one numbered dialog layout of the add-on's resources, opened as a modal dialog,
// a modeless dialog or a dockable palette through the host's dialog manager. Every message of
// the window reaches the derived class's DialogHandler through the static BaseHandler; the
// host's palette-control messages (close, hide, show, disable, enable, reopen, visibility)
// reach the registered palette objects through the static PaletteCallBack.
//
// While the window is open `dialogId` is the dialog manager's id of it; before opening and
// after closing it is the layout id, so the object can be opened again with the same layout.
// Everything runs on the host's user-interface thread; the palette registry has no lock.
#pragma once

#include "ACAPI/Palettes.hpp"
#include "ACAPI/Resources.hpp"
#include "GS/Array.hpp"
#include "GS/Guid.hpp"

class CDataRecorder;

class CDialogBase {
public:
    // The kinds of open window; 0 is closed and any other value means open.
    enum DialogType : short { Closed = 0, Modal = 1, Modeless = 2, Palette = 3 };

    CDialogBase();
    // Also takes the layout id, into `dialogId` as well, so the opening functions can run it.
    explicit CDialogBase(short layoutId);
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;
    // Closes the window if this object has it open and takes the object out of the palette
    // registry (unregistering its host registrations), so no callback reaches it afterwards.
    virtual ~CDialogBase();

    // Opens the layout as a dockable palette. Only `flags` is read (stored as control flags
    // when 0 or more); the other arguments are accepted for the callers' sake. 0 on success or
    // when already open (nothing done), 2 when the dialog manager could not create it.
    virtual short MakePaletteDialog(int flags, bool, short, short, short, short, short, short);
    virtual void EnableControls();
    virtual void DisableControls();
    // The window state: version, open and docked flags, position, height, width.
    virtual bool SaveData(CDataRecorder& recorder);
    // Reads the window state back; true only when the whole record was read. On success the
    // stored geometry is applied after the next initialise message.
    virtual bool LoadData(CDataRecorder& recorder);
    // Brings the window into the state captured last: closes it, or reopens a palette.
    virtual void ResetDialog(int flags);
    // Receives every message of the window, with the 1-based item number.
    virtual short DialogHandler(short message, short dialId, short item, long long msgData) = 0;

    // Runs the layout as a modal dialog and returns the value it was closed with (1 accepted);
    // 0 without running anything when the object is already open.
    short MakeModalDialog();
    // Opens a modeless dialog: 0 on success or when already open, 2 on failure.
    short MakeModelessDialog();
    // Closes the window this object opened, and only that one, only while it is open.
    void Close();
    // Marks the object closed without asking the dialog manager.
    void DialogClosed();
    // Captures position, size, open state and docking of window `dialId` (stored only while open).
    void DialogStateChanged(short dialId, bool isOpen, bool keepOpenState);
    void EnableAllControl(bool enable);
    void SetControlFlags(int flags) { controlFlags = flags; }
    void SetResModule(long long layout, long long strings);

    short GetDialogType() const { return dialogType; }
    short GetDialogID() const { return dialogId; }
    short GetResourceDialogID() const { return resourceDialogId != 0 ? resourceDialogId : dialogId; }
    int GetControlFlags() const { return controlFlags; }
    bool HasStoredGeometry() const { return hasStoredGeometry; }
    bool WasOpen() const { return wasOpen; }
    bool WasDocked() const { return docked; }
    void GetStoredGeometry(short* x, short* y, short* width, short* height) const;
    const API_Guid& GetPaletteGuid() const { return paletteGuid; }
    // There is no native window handle.
    void* GetHWND() const { return nullptr; }

    // The dialog manager's callback of every window of this class; userData is the object.
    static short BaseHandler(short message, short dialId, short item, long long userData, long long msgData);
    // The host's palette-control callback; always 0.
    static GSErrCode PaletteCallBack(Int32 referenceId, API_PaletteMessageID message, long long param);
    // Registers `dialog` with the host under `referenceId` (0: the wrapped sum of its GUID's
    // four 32-bit words) and adds it to the registry.
    static void AddPaletteToCallback(int referenceId, CDialogBase* dialog);
    // Unregisters every registered reference id from the host; the registry stays as it is.
    static void UnregisterPalettes();
    // The first registered object whose layout id equals `id`, or null.
    static CDialogBase* GetPaletteDialog(short id);

    // The registry of palettes: parallel arrays of host reference ids and objects, in
    // registration order. The registry does not own the objects.
    static GS::Array<int> paletteIdentifiers;
    static GS::Array<CDialogBase*> paletteDialogs;

    // The version short at the head of the window-state record.
    static constexpr short StateRecordVersion = 1;

protected:
    bool hasStoredGeometry;
    bool wasOpen;
    bool docked;
    short clientWidth;
    short clientHeight;
    short clientX;
    short clientY;
    short dialogId;
    short dialogType;
    bool controlsEnabled;
    API_Guid paletteGuid;
    short resourceDialogId;
    int controlFlags;
    GSResModule layoutResModule;
    GSResModule stringResModule;

private:
    // Parallel to the registry: whether the entry was registered with the host (reference id 0
    // is a real one when a GUID's words sum to it).
    static GS::Array<unsigned char> paletteHostRegistered;

    void InitCDialogBase();
    // Puts the window at the stored position and size, after its initialisation.
    void ApplyStoredGeometry(short dialId);
    void RememberLayoutId();
    void MarkClosed();
    bool IsRegistered() const;

    // The dialog manager's id of the window this object has open, 0 while closed: what Close
    // acts on, never a number that may by then be a layout id.
    short openDgId = 0;
    // The reference id registered with the host at the first initialise of an unregistered
    // palette; unregistered when that palette closes.
    Int32 initRegisteredId = 0;
};
