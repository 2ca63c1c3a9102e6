#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nc {

// The ring-buffer operations, in their slot order.
template <class T> class ICircularBuffer {
public:
    virtual ~ICircularBuffer() = default;
    virtual int Count() const = 0;
    virtual int Capacity() const = 0;
    virtual void setCapacity(int value) = 0;
    virtual T Enqueue(const T& item) = 0;
    virtual T Dequeue() = 0;
    virtual void Clear() = 0;
    virtual const T& operator[](int index) const = 0;
    virtual T& operator[](int index) = 0;
    virtual int IndexOf(const T& item) const = 0;
    virtual void Insert(int index, const T& item) = 0;
    virtual T RemoveAt(int index) = 0;
};

// A fixed-capacity ring: element 0 is the oldest, at storage position
// _tail; a full buffer drops its oldest element to take a new one. Empty
// slots hold T{} (a null pointer for a ring of objects). Bad indices and an
// exhausted queue throw std::out_of_range / std::logic_error with the
// argument's name and leave the buffer as it was.
template <class T> class CircularBuffer : public ICircularBuffer<T> {
public:
    explicit CircularBuffer(int capacity) {
        if (capacity < 0) throw std::out_of_range("capacity: must be positive");
        _buffer.assign(static_cast<size_t>(capacity), T{});
        _head = capacity - 1;
    }

    int Count() const override { return count_; }
    int Capacity() const override { return static_cast<int>(_buffer.size()); }

    void setCapacity(int value) override {
        if (value < 0) throw std::out_of_range("value: must be positive");
        if (value == Capacity()) return;
        std::vector<T> storage(static_cast<size_t>(value), T{});
        int moved = 0;
        while (moved < value && count_ > 0)
            storage[static_cast<size_t>(moved++)] = Dequeue();
        _buffer = std::move(storage);
        count_ = moved;
        _head = moved - 1;
        _tail = 0;
    }

    T Enqueue(const T& item) override {
        if (Capacity() == 0) return item; // nowhere to keep it: it leaves at once
        _head = (_head + 1) % Capacity();
        T previous = _buffer[static_cast<size_t>(_head)];
        _buffer[static_cast<size_t>(_head)] = item;
        if (count_ == Capacity())
            _tail = (_tail + 1) % Capacity();
        else
            ++count_;
        return previous;
    }

    T Dequeue() override {
        if (count_ == 0) throw std::logic_error("queue exhausted");
        T item = _buffer[static_cast<size_t>(_tail)];
        _buffer[static_cast<size_t>(_tail)] = T{};
        _tail = (_tail + 1) % Capacity();
        --count_;
        return item;
    }

    void Clear() override {
        _head = Capacity() - 1;
        _tail = 0;
        count_ = 0;
    }

    const T& operator[](int index) const override { return _buffer[slot(index)]; }
    T& operator[](int index) override { return _buffer[slot(index)]; }

    int IndexOf(const T& item) const override {
        for (int i = 0; i < count_; ++i)
            if ((*this)[i] == item) return i;
        return -1;
    }

    void Insert(int index, const T& item) override {
        if (index < 0 || index > count_) throw std::out_of_range("index: " + std::to_string(index));
        if (index == count_) {
            Enqueue(item);
            return;
        }
        T newest = (*this)[count_ - 1];
        for (int i = count_ - 2; i >= index; --i)
            (*this)[i + 1] = (*this)[i];
        (*this)[index] = item;
        Enqueue(newest);
    }

    T RemoveAt(int index) override {
        if (index < 0 || index >= count_) throw std::out_of_range("index: " + std::to_string(index));
        T removed = (*this)[index];
        for (int i = index - 1; i >= 0; --i)
            (*this)[i + 1] = (*this)[i];
        Dequeue();
        return removed;
    }

    // Oldest to newest; stops at the Count of the moment it is read.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator(const CircularBuffer* owner, int index) : owner_(owner), index_(index) {}
        reference operator*() const { return (*owner_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& o) const {
            return atEnd() == o.atEnd() && (atEnd() || index_ == o.index_);
        }

    private:
        bool atEnd() const { return !owner_ || index_ >= owner_->Count(); }
        const CircularBuffer* owner_;
        int index_;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(nullptr, 0); }

    // Storage positions of the newest and oldest elements (for tests).
    int head() const { return _head; }
    int tail() const { return _tail; }

private:
    size_t slot(int index) const {
        if (index < 0 || index >= count_) throw std::out_of_range("index: " + std::to_string(index));
        return static_cast<size_t>((_tail + index) % Capacity());
    }

    std::vector<T> _buffer;
    int _head = -1;
    int _tail = 0;
    int count_ = 0;
};

} // namespace nc
