/*
 * A first-in, first-out chain in which each item owns the next and m_first owns the whole. Both
 * kinds of item are built outside the lock and appended by one function, so results and batches
 * keep their common order. Taking and clearing unlink under the lock and release memory after it.
 */
#include "query/StatusHandover.h"

#include <new>
#include <utility>

class StatusHandover::Lock {
public:
    // Not recursive: a method that holds it must not call another that takes it, such as Clear.
    explicit Lock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~Lock() { ReleaseSRWLockExclusive(&m_lock); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SRWLOCK& m_lock;
};

StatusHandover::StatusHandover()
{
    InitializeSRWLock(&m_lock);
}

StatusHandover::~StatusHandover()
{
    // Clear releases the items in a loop; the members' own destruction would recurse through next.
    Clear();
}

bool StatusHandover::Put(std::unique_ptr<Item> item)
{
    if (!item) {
        return false;
    }
    const Lock lock(m_lock);
    // The raw pointer is taken before the move empties item. m_last owns nothing and must point at
    // the chain's end.
    Item* added = item.get();
    if (m_last == nullptr) {
        m_first = std::move(item);
    } else {
        m_last->next = std::move(item);
    }
    m_last = added;
    return true;
}

bool StatusHandover::PutResult(const PrinterStatusRecord& record, int attention)
{
    std::unique_ptr<Item> item(new (std::nothrow) Item{});
    if (item) {
        item->kind = Kind::Result;
        item->record = record;
        item->attention = attention;
    }
    return Put(std::move(item));
}

bool StatusHandover::PutBatch(PrinterStatusRecord* records, int count)
{
    // Ownership is taken before the allocation, so the records are released on return if that
    // fails.
    std::unique_ptr<PrinterStatusRecord[], void (*)(PrinterStatusRecord*)> owned(records,
                                                                                &ReleaseRecords);
    std::unique_ptr<Item> item(new (std::nothrow) Item{});
    if (item) {
        item->kind = Kind::Batch;
        item->batch = std::move(owned);
        item->count = count;
    }
    return Put(std::move(item));
}

bool StatusHandover::Take(Item& item)
{
    std::unique_ptr<Item> taken;
    {
        const Lock lock(m_lock);
        if (!m_first) {
            return false;
        }
        taken = std::move(m_first);
        m_first = std::move(taken->next);
        if (!m_first) {
            // The last item has left the chain, and Put would otherwise append to it after its
            // release.
            m_last = nullptr;
        }
    }
    // Anything the caller's item still owned, such as an earlier batch, is released by this
    // assignment.
    item = std::move(*taken);
    return true;
}

void StatusHandover::Clear()
{
    std::unique_ptr<Item> dropped;
    {
        const Lock lock(m_lock);
        dropped = std::move(m_first);
        m_last = nullptr;
    }
    // Unlinked one by one: a long chain released by recursion could exhaust the stack.
    while (dropped) {
        dropped = std::move(dropped->next);
    }
}
