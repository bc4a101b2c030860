/*
 * Builds an XML document element by element with Xerces DOM and hands it out as UTF-8 text. The
 * constructor creates the document and its root. StartElement appends a child to the innermost
 * open element and opens it, WriteAttribute sets an attribute on whichever element is innermost,
 * and EndElement closes it. A bad root name leaves no document and a status that every later call
 * returns, and ToUTF8 then yields an empty string.
 */
#include "GSXML/DOMBuilder.hpp"

#include "XercesSupport.hpp"

#include <xercesc/util/XMLChar.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace GSXML {

namespace {

std::u16string Units(const char* utf8)
{
    return GS::UniString(utf8).GetUnits();
}

// Reinterprets the units as Xerces characters; the pointer stays valid only while `units` lives
// unchanged.
const XMLCh* X(const std::u16string& units)
{
    return reinterpret_cast<const XMLCh*>(units.c_str());
}

// Xerces throws on a name XML does not allow; the builder answers with a code instead.
bool GoodName(const std::u16string& name)
{
    return !name.empty() && XMLChar1_0::isValidName(X(name), name.size());
}

}  // namespace

// Owns the document and releases it on destruction. `open` is the stack of elements still open,
// and the root stays at its bottom for the builder's whole life.
struct DOMBuilder::Impl {
    DOMDocument* document = nullptr;
    std::vector<DOMElement*> open;  // the root first
    GSErrCode status = NoError;

    ~Impl()
    {
        if (document != nullptr)
            document->release();
    }
};

DOMBuilder::DOMBuilder(const char* rootName) : impl(std::make_unique<Impl>())
{
    Detail::EnsureXerces();
    // A null root name becomes empty, which GoodName rejects, so construction fails with
    // ErrBadName.
    const std::u16string name = rootName != nullptr ? Units(rootName) : std::u16string();
    if (!GoodName(name)) {
        impl->status = ErrBadName;
        return;
    }
    DOMImplementation* dom = DOMImplementationRegistry::getDOMImplementation(X(u"Core"));
    impl->document = dom->createDocument(nullptr, X(name), nullptr);
    impl->open.push_back(impl->document->getDocumentElement());
}

DOMBuilder::~DOMBuilder() = default;

GSErrCode DOMBuilder::GetStatus() const
{
    return impl->status;
}

GSErrCode DOMBuilder::StartElement(const char* name)
{
    if (impl->status != NoError)
        return impl->status;
    const std::u16string units = name != nullptr ? Units(name) : std::u16string();
    if (!GoodName(units))
        return ErrBadName;
    DOMElement* child = impl->document->createElement(X(units));
    impl->open.back()->appendChild(child);
    impl->open.push_back(child);
    return NoError;
}

GSErrCode DOMBuilder::EndElement()
{
    if (impl->status != NoError)
        return impl->status;
    // The root is never closed: with only it open, EndElement reports ErrNothingOpen.
    if (impl->open.size() <= 1)
        return ErrNothingOpen;
    impl->open.pop_back();
    return NoError;
}

UInt32 DOMBuilder::GetDepth() const
{
    // Depth counts open elements below the root: 0 with just the root open, and also 0 when no
    // document was made.
    return impl->open.empty() ? 0 : static_cast<UInt32>(impl->open.size() - 1);
}

GSErrCode DOMBuilder::WriteAttribute(const char* name, const GS::UniString& value)
{
    if (impl->status != NoError)
        return impl->status;
    const std::u16string units = name != nullptr ? Units(name) : std::u16string();
    if (!GoodName(units))
        return ErrBadName;
    impl->open.back()->setAttribute(X(units), X(value.GetUnits()));
    return NoError;
}

std::string DOMBuilder::ToUTF8() const
{
    if (impl->status != NoError)
        return std::string();
    DOMImplementation* dom = DOMImplementationRegistry::getDOMImplementation(X(u"LS"));
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(dom)->createLSSerializer();
    XMLCh* text = serializer->writeToString(impl->document);
    const GS::UniString written = Detail::ToUniString(text);
    XMLString::release(&text);
    serializer->release();
    std::string utf8 = written.ToUtf8();
    // The serialiser declares the encoding of its UTF-16 string; the text handed out is UTF-8.
    const std::string utf16Declaration = "encoding=\"UTF-16\"";
    // Only the declaration is rewritten: the match must come before the first "?>", so the same
    // text appearing later in the document stays as it is.
    if (auto at = utf8.find(utf16Declaration); at != std::string::npos && at < utf8.find("?>"))
        utf8.replace(at, utf16Declaration.size(), "encoding=\"UTF-8\"");
    return utf8;
}

}  // namespace GSXML
