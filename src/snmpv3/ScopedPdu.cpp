#include "snmpv3/ScopedPdu.h"

#include "snmpv3/BerWriter.h"

namespace {

constexpr std::uint8_t TAG_OCTET_STRING = 0x04;
constexpr std::uint8_t TAG_NULL = 0x05;
constexpr std::uint8_t TAG_OBJECT_ID = 0x06;
constexpr std::uint8_t TAG_SEQUENCE = 0x30;
constexpr std::size_t MAX_NAME = 32;

bool IsPduTag(std::uint8_t tag)
{
    return tag >= 0xA0 && tag <= 0xA8;
}

}  // namespace

bool ScopedPdu::Parse(const std::uint8_t* bytes, std::size_t size, bool trailing)
{
    BerReader whole(bytes, size);
    BerReader scoped;
    BerReader pdu;
    BerReader bindings;
    if (!whole.Read(TAG_SEQUENCE, scoped) || (!trailing && !whole.AtEnd()) ||
        !scoped.Read(TAG_OCTET_STRING, contextEngineId) || contextEngineId.Size() > MAX_NAME ||
        !scoped.Read(TAG_OCTET_STRING, contextName) || contextName.Size() > MAX_NAME ||
        !scoped.PeekTag(pduType) || !IsPduTag(pduType) || !scoped.Read(pduType, pdu) ||
        !scoped.AtEnd()) {
        return false;
    }
    if (!pdu.ReadInteger(requestId) || !pdu.ReadInteger(errorStatus) ||
        !pdu.ReadInteger(errorIndex) || !pdu.Read(TAG_SEQUENCE, bindings) || !pdu.AtEnd()) {
        return false;
    }
    bindingCount = 0;
    while (!bindings.AtEnd()) {
        BerReader binding;
        BerReader name;
        BerReader value;
        std::uint8_t valueTag = 0;
        if (!bindings.Read(TAG_SEQUENCE, binding) || !binding.Read(TAG_OBJECT_ID, name) ||
            !binding.ReadAny(valueTag, value) || !binding.AtEnd()) {
            return false;
        }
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
    std::uint8_t bindingBuffer[64];
    BerWriter binding(bindingBuffer, sizeof bindingBuffer);
    binding.Element(TAG_OBJECT_ID, object.Data(), object.Size());
    binding.Element(TAG_NULL, nullptr, 0);
    std::uint8_t bindingsBuffer[80];
    BerWriter bindings(bindingsBuffer, sizeof bindingsBuffer);
    if (object.Size() != 0) {
        bindings.Element(TAG_SEQUENCE, binding);
    }
    std::uint8_t pduBuffer[128];
    BerWriter pdu(pduBuffer, sizeof pduBuffer);
    pdu.Integer(requestId);
    pdu.Integer(0);  // error-status
    pdu.Integer(0);  // error-index
    pdu.Element(TAG_SEQUENCE, bindings);
    std::uint8_t scopedBuffer[256];
    BerWriter scoped(scopedBuffer, sizeof scopedBuffer);
    scoped.Element(TAG_OCTET_STRING, contextEngineId.Data(), contextEngineId.Size());
    scoped.Element(TAG_OCTET_STRING, contextName.Data(), contextName.Size());
    scoped.Element(PDU_GET_REQUEST, pdu);
    BerWriter whole(out, capacity);
    whole.Element(TAG_SEQUENCE, scoped);
    return whole.Ok() ? whole.Size() : 0;
}
