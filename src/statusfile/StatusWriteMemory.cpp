#include "statusfile/StatusWriteMemory.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <utility>

#include "framework/BoundedCopy.h"
#include "statusfile/StatusFile.h"

namespace {

thread_local StatusWriteMemory* t_current = nullptr;

// True when text fits a field of the given capacity whole.
bool Fits(const wchar_t* text, size_t capacity)
{
    return wcsnlen(text, capacity) < capacity;
}

}  // namespace

StatusWriteMemory::ForThisThread::ForThisThread(StatusWriteMemory& memory)
    : m_previous(t_current)
{
    t_current = &memory;
}

StatusWriteMemory::ForThisThread::~ForThisThread()
{
    t_current = m_previous;
}

StatusWriteMemory* StatusWriteMemory::Current()
{
    return t_current;
}

StatusWriteMemory::FileStamp StatusWriteMemory::StampOfFile()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(g_szStatusFilePath, GetFileExInfoStandard, &data)) {
        return FileStamp{};
    }
    return {true, static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
            data.ftLastWriteTime};
}

bool StatusWriteMemory::FileUnchanged() const
{
    const FileStamp now = StampOfFile();
    return now.exists && m_stamp.exists && now.size == m_stamp.size &&
           CompareFileTime(&now.lastWrite, &m_stamp.lastWrite) == 0;
}

void StatusWriteMemory::Forget()
{
    m_sectionCount = 0;
}

const wchar_t* StatusWriteMemory::Known(const wchar_t* section, const wchar_t* key)
{
    if (!FileUnchanged()) {
        Forget();
        return nullptr;
    }
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < found->used; ++i) {
        if (wcscmp(found->slots[i].key, key) == 0) {
            return found->slots[i].value;
        }
    }
    return nullptr;
}

void StatusWriteMemory::Wrote(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                              bool kept)
{
    // Known, just before this write and under the same lock, already dropped the memory of a
    // file that another writer had changed. A write that cost the file its other keys leaves
    // nothing else known.
    if (!kept) {
        Forget();
    }
    m_stamp = StampOfFile();
    if (!kept || !m_stamp.exists || !Fits(section, SECTION_CAPACITY) ||
        !Fits(key, KEY_CAPACITY)) {
        return;
    }
    Section* target = FindSection(section);
    if (target == nullptr) {
        target = AddSection(section);
        if (target == nullptr) {
            return;
        }
    }
    size_t slot = 0;
    while (slot < target->used && wcscmp(target->slots[slot].key, key) != 0) {
        ++slot;
    }
    if (!Fits(value, VALUE_CAPACITY)) {
        // Not remembered, and what was remembered for the key no longer holds.
        if (slot < target->used) {
            target->slots[slot] = target->slots[--target->used];
        }
        return;
    }
    if (slot == target->used) {
        if (target->used == KEYS_PER_SECTION) {
            return;
        }
        ++target->used;
        BoundedCopy(target->slots[slot].key, key);
    }
    BoundedCopy(target->slots[slot].value, value);
}

StatusWriteMemory::Section* StatusWriteMemory::FindSection(const wchar_t* name) const
{
    for (size_t i = 0; i < m_sectionCount; ++i) {
        if (wcscmp(m_sections[i].name, name) == 0) {
            return &m_sections[i];
        }
    }
    return nullptr;
}

// Null when the memory is full or memory is short: that section's writes are then made
// every time.
StatusWriteMemory::Section* StatusWriteMemory::AddSection(const wchar_t* name)
{
    if (m_sectionCount == m_sectionCapacity) {
        if (m_sectionCapacity == MAX_SECTIONS) {
            return nullptr;
        }
        const size_t capacity = m_sectionCapacity == 0 ? 8 : m_sectionCapacity * 2;
        std::unique_ptr<Section[]> grown(new (std::nothrow) Section[capacity]);
        if (!grown) {
            return nullptr;
        }
        if (m_sectionCount != 0) {
            std::memcpy(grown.get(), m_sections.get(), m_sectionCount * sizeof(Section));
        }
        m_sections = std::move(grown);
        m_sectionCapacity = capacity;
    }
    Section& added = m_sections[m_sectionCount++];
    BoundedCopy(added.name, name);
    added.used = 0;
    return &added;
}
