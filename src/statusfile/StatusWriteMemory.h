#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

// What one writer last wrote to the status file, so that it can leave out writes of a value
// the file already holds: a profile write reads and parses the whole file even when nothing
// changes. The memory holds only while the file is the one its last write left: when the
// file is missing, or its size or last-write time differ from what that write left (another
// writer changed it, the write policy reset it, it was deleted), the memory is dropped and
// every value is written again. A reader of the file therefore always finds what it would
// have found had every write been made.
//
// While a writer's memory is in use on a thread (ForThisThread), WriteStatusValue on that
// thread consults it, and ReadStatusInt takes a number it wrote from it instead of parsing
// the file under the lock; other threads and programs read and write as before.
class StatusWriteMemory {
public:
    StatusWriteMemory() = default;
    StatusWriteMemory(const StatusWriteMemory&) = delete;
    StatusWriteMemory& operator=(const StatusWriteMemory&) = delete;

    // Makes memory the one that this thread's writes consult until the scope ends.
    class ForThisThread {
    public:
        explicit ForThisThread(StatusWriteMemory& memory);
        ~ForThisThread();
        ForThisThread(const ForThisThread&) = delete;
        ForThisThread& operator=(const ForThisThread&) = delete;

    private:
        StatusWriteMemory* m_previous;
    };

    // The memory in use on this thread, or none.
    static StatusWriteMemory* Current();

    // On cleaned section texts. The value this memory's writer last wrote to the key, while
    // the file is still the one its last write left; otherwise null, and a changed file's
    // memory is dropped here. Needs no lock: the file's size and last-write time are read in
    // one step, and any write since the memory's last one has changed them.
    const wchar_t* Known(const wchar_t* section, const wchar_t* key);
    // With the status-file lock held, right after a write; kept is false when the write
    // policy gave up the file to write it.
    void Wrote(const wchar_t* section, const wchar_t* key, const wchar_t* value, bool kept);

private:
    static constexpr size_t SECTION_CAPACITY = 260;
    static constexpr size_t KEY_CAPACITY = 24;
    // Longer values (a device path) are not remembered: they are simply written each time.
    static constexpr size_t VALUE_CAPACITY = 64;
    static constexpr size_t KEYS_PER_SECTION = 12;
    static constexpr size_t MAX_SECTIONS = 1024;

    struct Slot {
        wchar_t key[KEY_CAPACITY];
        wchar_t value[VALUE_CAPACITY];
    };
    struct Section {
        wchar_t name[SECTION_CAPACITY];
        Slot slots[KEYS_PER_SECTION];
        size_t used;
    };
    // Size and last-write time of the file; "none" for a missing file.
    struct FileStamp {
        bool exists;
        ULONGLONG size;
        FILETIME lastWrite;
    };

    static FileStamp StampOfFile();
    bool FileUnchanged() const;
    void Forget();
    Section* FindSection(const wchar_t* name) const;
    Section* AddSection(const wchar_t* name);

    std::unique_ptr<Section[]> m_sections;
    size_t m_sectionCount = 0;
    size_t m_sectionCapacity = 0;
    FileStamp m_stamp{};
};
