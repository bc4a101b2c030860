/*
 * Opens one dialog layout as a modal dialog, a modeless dialog or a dockable palette through the
 * DG dialog manager, and routes each window message through the static BaseHandler to the derived
 * DialogHandler. While a window is open, dialogType and openDgId hold its state; MarkClosed resets
 * them and puts the layout id back into dialogId. DialogStateChanged captures the window's
 * geometry, SaveData and LoadData persist it, and BaseHandler applies it after the next initialise
 * message. Palettes live in a static registry of three parallel arrays that PaletteCallBack
 * searches by host reference id, and the destructor must empty that registry of the object before
 * its memory goes.
 */
#include "CDialogBase.hpp"

#include "CDataRecorder.hpp"
#include "DG.h"

#include <cstring>

// Parallel arrays: index i of each describes the same entry, so every Push and Delete must touch
// all three in the same order.
GS::Array<int> CDialogBase::paletteIdentifiers;
GS::Array<CDialogBase*> CDialogBase::paletteDialogs;
GS::Array<unsigned char> CDialogBase::paletteHostRegistered;

namespace {

// Set while an object is being destroyed: its derived part is gone, so the messages that its
// own closing sends must not reach DialogHandler. Dialogs live on the host's user-interface
// thread alone, so one variable serves; it is not thread-local so that the add-on carries no
// TLS block, which a host that unloads it would leave behind freed.
const CDialogBase* objectBeingDestroyed = nullptr;

// Copies the GUID into four 32-bit words and adds them with unsigned wrap-around; for example,
// words 1, 2, 3 and 4 give 10. AddPaletteToCallback uses the sum as the default reference id.
Int32 GuidWordSum(const API_Guid& guid)
{
    // Guarantees that the memcpy below covers the whole GUID and nothing beyond it.
    static_assert(sizeof(API_Guid) == 4 * sizeof(UInt32));
    UInt32 words[4];
    std::memcpy(words, &guid, sizeof words);
    UInt32 sum = 0;
    for (UInt32 w : words)
        sum += w;  // wraps modulo 2^32
    // Sums of 2^31 or more come out negative after the conversion.
    return static_cast<Int32>(sum);
}

}  // namespace

CDialogBase::CDialogBase()
{
    // A null GUID means that no docking state is queried and that ResetDialog does not reopen the
    // object as a palette.
    paletteGuid = APINULLGuid;
    InitCDialogBase();
}

// Delegates first, so the zeros set by InitCDialogBase are then overwritten by the layout id.
CDialogBase::CDialogBase(short layoutId) : CDialogBase()
{
    resourceDialogId = layoutId;
    dialogId = layoutId;
}

void CDialogBase::InitCDialogBase()
{
    dialogId = 0;
    resourceDialogId = 0;
    dialogType = Closed;
    controlsEnabled = true;
    // The default control flags that are handed to the host when a palette is registered.
    controlFlags = 1;
    hasStoredGeometry = false;
    wasOpen = false;
    docked = false;
    clientWidth = clientHeight = clientX = clientY = 0;
    layoutResModule = ACAPI_GetOwnResModule();
    // Strings come from the layout's module until SetResModule names another one.
    stringResModule = layoutResModule;
}

// Marking the object as being destroyed while Close runs keeps the close messages away from the
// pure virtual DialogHandler. Saving and restoring the previous value covers another dialog being
// destroyed inside this close.
CDialogBase::~CDialogBase()
{
    const CDialogBase* outer = objectBeingDestroyed;
    objectBeingDestroyed = this;
    Close();
    objectBeingDestroyed = outer;

    // Take every registration of this object out of the host and the registry, so that no
    // palette message reaches freed memory.
    for (UIndex i = paletteDialogs.GetSize(); i-- > 0;) {
        if (paletteDialogs[i] != this)
            continue;
        // Only entries the host accepted are unregistered; the size check keeps the index inside
        // the flag array.
        if (i < paletteHostRegistered.GetSize() && paletteHostRegistered[i])
            ACAPI_UnregisterModelessWindow(paletteIdentifiers[i]);
        paletteDialogs.Delete(i);
        paletteIdentifiers.Delete(i);
        if (i < paletteHostRegistered.GetSize())
            paletteHostRegistered.Delete(i);
    }
    // The registration that BaseHandler made at the first initialise, if no close message has
    // already ended it.
    if (initRegisteredId != 0) {
        ACAPI_UnregisterModelessWindow(initRegisteredId);
        initRegisteredId = 0;
    }
}

// Keeps the layout id before dialogId is overwritten by the dialog manager's id, so that
// MarkClosed can restore it.
void CDialogBase::RememberLayoutId()
{
    if (resourceDialogId == 0)
        resourceDialogId = dialogId;
}

void CDialogBase::MarkClosed()
{
    dialogType = Closed;
    openDgId = 0;
    // A window opened again starts with all of its items enabled.
    controlsEnabled = true;
    // For example, layout 3000 opened as window 17: dialogId is 17 while open and 3000 again
    // afterwards.
    if (resourceDialogId != 0)
        dialogId = resourceDialogId;
}

bool CDialogBase::IsRegistered() const
{
    for (UIndex i = 0; i < paletteDialogs.GetSize(); ++i)
        if (paletteDialogs[i] == this)
            return true;
    return false;
}

// DGModalDialog returns only after the window has closed, so the object is marked closed on every
// path. Meanwhile BaseHandler has set dialogId to the window's id at initialise.
short CDialogBase::MakeModalDialog()
{
    if (dialogType != Closed)
        return 0;
    dialogType = Modal;
    RememberLayoutId();
    const short result =
        DGModalDialog(layoutResModule, dialogId, stringResModule, BaseHandler, reinterpret_cast<DGUserData>(this));
    MarkClosed();
    return result;
}

short CDialogBase::MakeModelessDialog()
{
    if (dialogType != Closed)
        return 0;
    dialogType = Modeless;
    RememberLayoutId();
    const short id =
        DGModelessInit(layoutResModule, dialogId, stringResModule, BaseHandler, reinterpret_cast<DGUserData>(this), 1);
    // Initialisation messages arrive inside DGModelessInit, so a close sent during them has
    // already marked the object closed. Only a zero id counts as a failure, returning 2; a window
    // that closed itself returns 0.
    if (id == 0 || dialogType == Closed) {
        // Creation failed, or the window closed itself during its initialisation.
        MarkClosed();
        return id == 0 ? 2 : 0;
    }
    dialogId = id;
    openDgId = id;
    return 0;
}

short CDialogBase::MakePaletteDialog(int flags, bool, short, short, short, short, short, short)
{
    if (dialogType != Closed)
        return 0;
    dialogType = Palette;
    RememberLayoutId();
    // A negative value, such as -1, keeps the control flags set earlier.
    if (flags >= 0)
        controlFlags = flags;

    short id = 0;
    // A zero layout id here means dialogId was zero as well: no palette is created, and the call
    // returns 2.
    if (resourceDialogId != 0)
        id = DGCreateDockablePalette(layoutResModule, dialogId, stringResModule, BaseHandler,
                                     reinterpret_cast<DGUserData>(this), paletteGuid);
    // The entry is pushed after creation, so the initialise message sent inside
    // DGCreateDockablePalette still sees the registry as it was. The entry carries reference id 0
    // and a host flag of 0, so the destructor does not unregister it from the host.
    if (!IsRegistered()) {
        paletteIdentifiers.Push(0);
        paletteDialogs.Push(this);
        paletteHostRegistered.Push(0);
    }
    if (id == 0 || dialogType == Closed) {
        MarkClosed();
        return id == 0 ? 2 : 0;
    }
    dialogId = id;
    openDgId = id;
    // Starts event processing for the window before showing it topmost.
    DGBeginProcessEvents(id);
    DGShowModelessDialog(id, DG_TOPMOST);
    return 0;
}

void CDialogBase::Close()
{
    // Asks the dialog manager only about a window this object opened; a modal one is aborted, and
    // any other kind is closed as modeless. MarkClosed runs even when nothing was open.
    if (dialogType != Closed && openDgId != 0 && DGIsDialogOpen(openDgId)) {
        if (dialogType == Modal)
            DGAbortModalDialog(openDgId);
        else
            DGModelessClose(openDgId);
    }
    MarkClosed();
}

void CDialogBase::DialogClosed()
{
    MarkClosed();
}

void CDialogBase::DialogStateChanged(short dialId, bool isOpen, bool keepOpenState)
{
    // A window that is not open has no state to read.
    if (!DGIsDialogOpen(dialId))
        return;
    short x = 0, y = 0, width = 0, height = 0;
    // Position and size are read before the type check, so a closed object discards the values it
    // read.
    DGGetDialogClientPosition(dialId, 0, 0, &x, &y);
    DGGetDialogClientSize(layoutResModule, dialId, DG_CURRENT_SIZE, &width, &height);
    if (dialogType == Closed)
        return;
    clientX = x;
    clientY = y;
    clientWidth = width;
    clientHeight = height;
    // With keepOpenState set, the recorded open state stays as it was.
    if (!keepOpenState)
        wasOpen = isOpen;
    docked = paletteGuid.IsNull() ? false : DGIsPaletteDocked(paletteGuid);
}

void CDialogBase::EnableControls()
{
    if (controlsEnabled)
        return;
    if (dialogType != Closed)
        DGEnableItem(dialogId, DG_ALL_ITEMS);
    controlsEnabled = true;
}

void CDialogBase::DisableControls()
{
    // Only an open window has items to disable; a closed one opens with all of them enabled.
    if (!controlsEnabled || dialogType == Closed)
        return;
    DGDisableItem(dialogId, DG_ALL_ITEMS);
    controlsEnabled = false;
}

// Dispatches only when the request differs from the flag. On a closed object a disable request
// leaves the flag true.
void CDialogBase::EnableAllControl(bool enable)
{
    if (enable == controlsEnabled)
        return;
    if (enable)
        EnableControls();
    else
        DisableControls();
}

void CDialogBase::SetResModule(long long layout, long long strings)
{
    layoutResModule = layout;
    // A zero string module falls back to the layout module.
    stringResModule = strings != 0 ? strings : layout;
}

void CDialogBase::GetStoredGeometry(short* x, short* y, short* width, short* height) const
{
    if (x != nullptr)
        *x = clientX;
    if (y != nullptr)
        *y = clientY;
    if (width != nullptr)
        *width = clientWidth;
    if (height != nullptr)
        *height = clientHeight;
}

bool CDialogBase::SaveData(CDataRecorder& recorder)
{
    // The field order, with height before width, must match LoadData. Writing stops at the first
    // failure, but fields already written stay in the recorder.
    bool ok = recorder << StateRecordVersion;
    ok = ok && (recorder << wasOpen);
    ok = ok && (recorder << docked);
    ok = ok && (recorder << clientX);
    ok = ok && (recorder << clientY);
    ok = ok && (recorder << clientHeight);
    ok = ok && (recorder << clientWidth);
    return ok;
}

bool CDialogBase::LoadData(CDataRecorder& recorder)
{
    short version = 0, x = 0, y = 0, width = 0, height = 0;
    bool open = false, wasDocked = false;
    // The version is read to keep the fields in step; its value is not compared.
    const bool ok = (recorder >> version) && (recorder >> open) && (recorder >> wasDocked) && (recorder >> x) &&
                    (recorder >> y) && (recorder >> height) && (recorder >> width);
    // A record cut short changes nothing: half a window state is no state.
    if (!ok)
        return false;
    wasOpen = open;
    docked = wasDocked;
    clientX = x;
    clientY = y;
    clientHeight = height;
    clientWidth = width;
    // Tells BaseHandler to apply this geometry after the next initialise message.
    hasStoredGeometry = true;
    return true;
}

void CDialogBase::ApplyStoredGeometry(short dialId)
{
    short oldWidth = 0, oldHeight = 0, newWidth = 0, newHeight = 0;
    // dialogId equals the window id here, because BaseHandler set it at initialise before calling
    // this.
    DGGetDialogClientSize(layoutResModule, dialogId, DG_CURRENT_SIZE, &oldWidth, &oldHeight);
    DGSetDialogClientPosition(dialogId, 0, clientX, clientY);
    DGSetDialogClientSize(dialogId, clientWidth, clientHeight, 1, true);
    DGGetDialogClientSize(layoutResModule, dialogId, DG_CURRENT_SIZE, &newWidth, &newHeight);
    // Setting the size tells the window's handler nothing, yet its items were laid out for the
    // size it had at initialisation: it gets the size change as a user's resize would bring it.
    if ((newWidth != oldWidth || newHeight != oldHeight) && objectBeingDestroyed != this) {
        DGResizeMsgData change{static_cast<short>(newWidth - oldWidth), static_cast<short>(newHeight - oldHeight)};
        // Modal windows receive DG_MSG_RESIZE and the others DG_MSG_GROW. For example, a window
        // initialised at 300×200 and stored at 400×300 receives a change of {100, 100}.
        DialogHandler(dialogType == Modal ? DG_MSG_RESIZE : DG_MSG_GROW, dialId, 0,
                      reinterpret_cast<DGMessageData>(&change));
    }
}

void CDialogBase::ResetDialog(int flags)
{
    // A modal or modeless window that was open is not reopened here; only a palette with a GUID
    // is. MakePaletteDialog ignores all of the arguments after flags.
    if (!wasOpen) {
        if (dialogType != Closed)
            Close();
    } else if (dialogType == Closed && !paletteGuid.IsNull()) {
        MakePaletteDialog(flags, true, 100, 100, 3, 4, 0, 0);
    }
}

short CDialogBase::BaseHandler(short message, short dialId, short item, long long userData, long long msgData)
{
    CDialogBase* dialog = reinterpret_cast<CDialogBase*>(userData);
    // A message for a null object or a closed one returns 0 without reaching DialogHandler. The
    // opening functions set dialogType before creating the window, so the initialise message does
    // get through.
    if (dialog == nullptr || dialog->dialogType == Closed)
        return 0;

    if (message == DG_MSG_INIT) {
        dialog->dialogId = dialId;
        dialog->openDgId = dialId;
        // Only a palette initialised while the registry is empty, and not yet registered,
        // registers itself with the host, using the window id as its reference id.
        if (dialog->dialogType == Palette && paletteIdentifiers.IsEmpty() && dialog->initRegisteredId == 0) {
            if (ACAPI_RegisterModelessWindow(dialId, PaletteCallBack, dialog->controlFlags, dialog->paletteGuid) ==
                NoError)
                dialog->initRegisteredId = dialId;
        }
    }

    short result = 0;
    // While the object is being destroyed its derived handler must not run.
    if (objectBeingDestroyed != dialog)
        result = dialog->DialogHandler(message, dialId, item, msgData);

    // Runs after DialogHandler, so the handler lays out its items for the initial size before the
    // resize message arrives.
    if (message == DG_MSG_INIT && dialog->hasStoredGeometry && dialog->dialogType != Closed)
        dialog->ApplyStoredGeometry(dialId);
    if (message == DG_MSG_CLOSE) {
        // What the first initialise registered lives as long as that window.
        if (dialog->initRegisteredId != 0) {
            ACAPI_UnregisterModelessWindow(dialog->initRegisteredId);
            dialog->initRegisteredId = 0;
        }
        // After this, BaseHandler's closed check drops any later messages for this object.
        dialog->MarkClosed();
    }
    return result;
}

GSErrCode CDialogBase::PaletteCallBack(Int32 referenceId, API_PaletteMessageID message, long long param)
{
    // Without a matching registry entry, the reference id cut down to short is used as the window
    // id.
    short id = static_cast<short>(referenceId);
    CDialogBase* entry = nullptr;
    for (UIndex i = 0; i < paletteIdentifiers.GetSize(); ++i) {
        if (paletteIdentifiers[i] == referenceId) {
            entry = paletteDialogs[i];
            id = entry->dialogId;
            break;
        }
    }
    // The target for enable and disable is looked up by layout id, so it can be a different object
    // from the entry found by reference id.
    CDialogBase* target = GetPaletteDialog(static_cast<short>(referenceId));

    switch (message) {
        case APIPalMsg_ClosePalette:
            if (DGIsDialogOpen(id)) {
                DGModelessClose(id);
                // DGModelessClose may already have sent the close message that marks the entry
                // closed; this call covers a window that has closed but is still marked open.
                if (entry != nullptr && entry->dialogType != Closed && !DGIsDialogOpen(id))
                    entry->MarkClosed();
            }
            break;
        case APIPalMsg_HidePalette:
            if (DGIsDialogOpen(id))
                DGHideModelessDialog(id);
            break;
        case APIPalMsg_ShowPalette:
            if (DGIsDialogOpen(id))
                DGShowModelessDialog(id, DG_TOPMOST);
            break;
        case APIPalMsg_DisableItems:
            if (target != nullptr && target->dialogType != Closed)
                target->DisableControls();
            break;
        case APIPalMsg_EnableItems:
            if (target != nullptr && target->dialogType != Closed)
                target->EnableControls();
            break;
        case APIPalMsg_OpenPalette:
            if (entry != nullptr)
                entry->MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0);
            break;
        case APIPalMsg_IsPaletteVisible:
            // param is the address of a bool that receives the answer; a zero param is left
            // untouched.
            if (param != 0)
                *reinterpret_cast<bool*>(param) = DGIsDialogOpen(id) && DGIsModelessDialogVisible(id);
            break;
        default: break;
    }
    return NoError;
}

// The entry is added even when the host refuses the registration; its flag of 0 then stops the
// destructor and UnregisterPalettes from ending a registration held by another object.
void CDialogBase::AddPaletteToCallback(int referenceId, CDialogBase* dialog)
{
    if (dialog == nullptr)
        return;
    if (referenceId == 0)
        referenceId = GuidWordSum(dialog->paletteGuid);
    // Only a registration the host took is this entry's to end: a reference id the host holds
    // for another object already stays that object's.
    const bool registered = ACAPI_RegisterModelessWindow(referenceId, PaletteCallBack, dialog->controlFlags,
                                                         dialog->paletteGuid) == NoError;
    paletteIdentifiers.Push(referenceId);
    paletteDialogs.Push(dialog);
    paletteHostRegistered.Push(registered ? 1 : 0);
}

void CDialogBase::UnregisterPalettes()
{
    for (UIndex i = 0; i < paletteIdentifiers.GetSize(); ++i)
        if (i < paletteHostRegistered.GetSize() && paletteHostRegistered[i]) {
            ACAPI_UnregisterModelessWindow(paletteIdentifiers[i]);
            // Clearing the flag makes a second call, or the destructor, skip this id. The entries
            // themselves remain, so the objects can still be found.
            paletteHostRegistered[i] = 0;
        }
}

CDialogBase* CDialogBase::GetPaletteDialog(short id)
{
    for (UIndex i = 0; i < paletteDialogs.GetSize(); ++i) {
        CDialogBase* dialog = paletteDialogs[i];
        // Compares layout ids: GetResourceDialogID returns the remembered layout id even while the
        // window is open under another id.
        if (dialog->GetResourceDialogID() == id)
            return dialog;
    }
    return nullptr;
}
