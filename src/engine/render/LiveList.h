#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nc {

// Every live instance of one render component type, so the renderer walks a
// short list each frame instead of searching all components. A member of the
// component: it joins the list when constructed and leaves when destroyed.
template <class T> class LiveList {
public:
    explicit LiveList(T* owner) : owner_(owner), serial_(nextSerial()++), index_(items().size()) {
        items().push_back(this);
    }
    ~LiveList() {
        auto& list = items();
        LiveList* last = list.back();
        list[index_] = last;
        last->index_ = index_;
        list.pop_back();
    }
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;

    // Creation order across all instances, for stable sorting.
    uint64_t serial() const { return serial_; }

    static size_t count() { return items().size(); }
    // In no particular order; valid until an instance is created or destroyed.
    static T* at(size_t i) { return items()[i]->owner_; }

private:
    static std::vector<LiveList*>& items() {
        static std::vector<LiveList*> list;
        return list;
    }
    static uint64_t& nextSerial() {
        static uint64_t serial = 0;
        return serial;
    }

    T* owner_;
    uint64_t serial_;
    size_t index_;
};

} // namespace nc
