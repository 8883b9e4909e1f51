/*
 * Decodes a scoped PDU into its fields and encodes a GetRequest. Parse walks the nested elements
 * with one BerReader per level and refuses bytes left over in the inner SEQUENCEs and the PDU.
 * BuildGet goes the other way, from the innermost element outward, with one BerWriter and stack
 * buffer per level.
 */
#include "snmpv3/ScopedPdu.h"

#include "snmpv3/BerTags.h"
#include "snmpv3/BerWriter.h"

namespace {

constexpr std::size_t MAX_NAME = 32;

bool IsPduTag(std::uint8_t tag)
{
    // The context-specific constructed tags 0 to 8, from GetRequest to Report.
    return tag >= 0xA0 && tag <= 0xA8;
}

}  // namespace

// On false the fields may be partly overwritten. After true the readers stay usable only as long
// as bytes does.
bool ScopedPdu::Parse(const std::uint8_t* bytes, std::size_t size, bool trailing)
{
    BerReader whole(bytes, size);
    BerReader scoped;
    BerReader pdu;
    BerReader bindings;
    // The chain runs in wire order, as each Read moves scoped on to the next field. PeekTag
    // fetches the type that Read then has to match.
    if (!whole.Read(BER_SEQUENCE, scoped) || (!trailing && !whole.AtEnd()) ||
        !scoped.Read(BER_OCTET_STRING, contextEngineId) || contextEngineId.Size() > MAX_NAME ||
        !scoped.Read(BER_OCTET_STRING, contextName) || contextName.Size() > MAX_NAME ||
        !scoped.PeekTag(pduType) || !IsPduTag(pduType) || !scoped.Read(pduType, pdu) ||
        !scoped.AtEnd()) {
        return false;
    }
    if (!pdu.ReadInteger(requestId) || !pdu.ReadInteger(errorStatus) ||
        !pdu.ReadInteger(errorIndex) || !pdu.Read(BER_SEQUENCE, bindings) || !pdu.AtEnd()) {
        return false;
    }
    bindingCount = 0;
    while (!bindings.AtEnd()) {
        BerReader binding;
        BerReader name;
        BerReader value;
        std::uint8_t valueTag = 0;
        if (!bindings.Read(BER_SEQUENCE, binding) || !binding.Read(BER_OBJECT_ID, name) ||
            !binding.ReadAny(valueTag, value) || !binding.AtEnd()) {
            return false;
        }
        // Later bindings are checked and counted but not kept. With an empty list the first*
        // fields are not touched, so bindingCount tells whether they mean anything.
        if (bindingCount++ == 0) {
            firstName = name;
            firstValueTag = valueTag;
            firstValue = value;
        }
    }
    return true;
}

std::size_t ScopedPdu::BuildGet(BerReader contextEngineId, BerReader contextName,
                                std::int64_t requestId, BerReader object, std::uint8_t* out,
                                std::size_t capacity)
{
    // The OID header and the NULL take 4 of the 64 bytes, leaving 60 for the object. A longer one
    // fails this writer, and the failure travels outward to the final Ok test.
    std::uint8_t bindingBuffer[64];
    BerWriter binding(bindingBuffer, sizeof bindingBuffer);
    binding.Element(BER_OBJECT_ID, object.Data(), object.Size());
    binding.Element(BER_NULL, nullptr, 0);
    std::uint8_t bindingsBuffer[80];
    BerWriter bindings(bindingsBuffer, sizeof bindingsBuffer);
    if (object.Size() != 0) {
        bindings.Element(BER_SEQUENCE, binding);
    }
    std::uint8_t pduBuffer[128];
    BerWriter pdu(pduBuffer, sizeof pduBuffer);
    pdu.Integer(requestId);
    pdu.Integer(0);  // error-status
    pdu.Integer(0);  // error-index
    pdu.Element(BER_SEQUENCE, bindings);
    std::uint8_t scopedBuffer[256];
    BerWriter scoped(scopedBuffer, sizeof scopedBuffer);
    scoped.Element(BER_OCTET_STRING, contextEngineId.Data(), contextEngineId.Size());
    scoped.Element(BER_OCTET_STRING, contextName.Data(), contextName.Size());
    scoped.Element(PDU_GET_REQUEST, pdu);
    BerWriter whole(out, capacity);
    whole.Element(BER_SEQUENCE, scoped);
    return whole.Ok() ? whole.Size() : 0;
}
