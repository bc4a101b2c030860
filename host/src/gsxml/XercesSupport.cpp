/*
 * Turns UTF-8 text held in memory into a Xerces DOM and reads names and text from it. Parse starts
 * Xerces through EnsureXerces and builds an OwningParser that keeps its security manager and error
 * handler beside it. It hands that parser to the caller, who owns the document through it, so DOM
 * pointers last only as long as the parser does. GetElementText and HasName work on nodes of such
 * a document.
 */
#include "XercesSupport.hpp"

#include "GSXML/ObjectStateXML.hpp"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <mutex>

XERCES_CPP_NAMESPACE_USE

namespace GSXML::Detail {

void EnsureXerces()
{
    // call_once makes concurrent first calls wait until the single Initialize has finished.
    static std::once_flag once;
    std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
}

namespace {

// Counts problems instead of printing them; a document with any error is refused.
class QuietErrorHandler : public HandlerBase {
public:
    // Warnings are dropped; errors and fatal errors only add to the count that Parse checks after
    // parsing, since they need not throw.
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException&) override { ++errors; }
    void fatalError(const SAXParseException&) override { ++errors; }
    int errors = 0;
};

// Owns what the parser only points to, so that both die together.
class OwningParser : public XercesDOMParser {
public:
    OwningParser() : XercesDOMParser()
    {
        // Caps entity expansion so that nested entity definitions cannot grow a small text into a
        // huge tree; with the lines below, no external DTD is loaded and no external entity is
        // resolved by default.
        securityManager.setEntityExpansionLimit(1000);
        setSecurityManager(&securityManager);
        setErrorHandler(&errorHandler);
        setValidationScheme(Val_Never);
        setDoNamespaces(false);
        setDoSchema(false);
        setLoadExternalDTD(false);
        setDisableDefaultEntityResolution(true);
        // Entity references are replaced by their content instead of being kept as reference
        // nodes, so GetElementText sees that content as plain text children.
        setCreateEntityReferenceNodes(false);
    }
    SecurityManager securityManager;
    QuietErrorHandler errorHandler;
};

}  // namespace

std::unique_ptr<XercesDOMParser> Parse(const char* utf8Text, std::size_t length, GSErrCode& error)
{
    EnsureXerces();
    error = NoError;
    // Refused before any parser is built; an empty buffer gets as far as parsing but then has no
    // document element and also ends as ErrParse.
    if (utf8Text == nullptr) {
        error = ErrParse;
        return nullptr;
    }
    auto parser = std::make_unique<OwningParser>();
    try {
        // The final false leaves the buffer with the caller; the name only labels the source.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(utf8Text), length, "GSXML text", false);
        // Forces UTF-8 whatever encoding the text declares.
        source.setEncoding(u"UTF-8");
        parser->parse(source);
    } catch (const XMLException&) {
        error = ErrParse;
    } catch (const DOMException&) {
        error = ErrParse;
    } catch (const SAXException&) {
        error = ErrParse;
    }
    // Any one of these is a failure: errors counted by the handler, errors counted by the parser
    // itself, or a parse that produced no document or no root element.
    if (error == NoError &&
        (parser->errorHandler.errors > 0 || parser->getErrorCount() > 0 || parser->getDocument() == nullptr ||
         parser->getDocument()->getDocumentElement() == nullptr))
        error = ErrParse;
    if (error != NoError)
        return nullptr;
    return parser;
}

GS::UniString GetElementText(const DOMElement* element)
{
    GS::UniString text;
    // Only direct children are read, so for <a>x<b>y</b>z</a> the result is "xz"; comments and
    // processing instructions add nothing.
    for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::TEXT_NODE || child->getNodeType() == DOMNode::CDATA_SECTION_NODE)
            text += ToUniString(child->getNodeValue());
    }
    return text;
}

bool HasName(const DOMNode* node, const GS::UniString& name)
{
    // Namespaces are off, so the whole qualified name, prefix included, must equal `name`; text,
    // comment and other non-element nodes do not match.
    return node->getNodeType() == DOMNode::ELEMENT_NODE && ToUniString(node->getNodeName()) == name;
}

}  // namespace GSXML::Detail
