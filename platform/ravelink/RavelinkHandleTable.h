/*
 * Maps integer handles to shared objects under one mutex. A caller reserves a number with
 * NewHandle and publishes the object with Insert; until then Find returns null for it. Find shares
 * ownership, so an object found stays alive after another thread takes it out.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// The open objects of one handle kind; handles count from 1.
template <class T>
class CRavelinkHandleTable {
public:
    int NewHandle() {
        std::lock_guard lock(m_mutex);
        return m_next++;
    }
    void Insert(int handle, std::shared_ptr<T> item) {
        std::lock_guard lock(m_mutex);
        m_items[handle] = std::move(item);
    }
    std::shared_ptr<T> Find(int handle) const {
        std::lock_guard lock(m_mutex);
        auto it = m_items.find(handle);
        return it == m_items.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> Take(int handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_items.find(handle);
        if (it == m_items.end())
            return nullptr;
        // Moved out before the erase, so a last reference is dropped by the caller, after the lock
        // is released.
        std::shared_ptr<T> item = std::move(it->second);
        m_items.erase(it);
        return item;
    }
    std::vector<std::shared_ptr<T>> TakeAll() {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<T>> items;
        for (auto& [handle, item] : m_items)
            items.push_back(std::move(item));
        m_items.clear();
        return items;
    }

private:
    mutable std::mutex m_mutex;
    int m_next = 1;
    std::map<int, std::shared_ptr<T>> m_items;
};
