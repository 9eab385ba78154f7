/*
 * Counts references for raw Ref pointers in two holders, a list and a single slot. Elements that
 * enter the list through pushBack, insert, replace or a copy are retained, and those that leave
 * through popBack, erase, replace or clear are released, so the list owns one reference per slot,
 * duplicates included. Accessors return plain pointers without an extra retain, so a caller that
 * keeps one past its removal needs its own reference. The list cannot take null elements, whereas
 * RefPtr accepts null.
 */
#pragma once

#include "engine/Ref.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace engine {

// A list that holds a reference to each of its elements (T is a pointer to a Ref subclass).
// Copies retain again; erase and clear release.
template <class T>
class Vector {
    static_assert(std::is_pointer_v<T>, "engine::Vector holds pointers to Ref objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items)
    {
        for (T item : items)
            pushBack(item);
    }
    Vector(const Vector& other) : m_Data(other.m_Data) { retainAll(); }
    // The references pass over with the pointers, so no count changes; emptying the source keeps
    // its destructor from releasing them too.
    Vector(Vector&& other) noexcept : m_Data(std::move(other.m_Data)) { other.m_Data.clear(); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released at the end of
            // this block, so an object in both lists doesn't drop to zero in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_Data = std::move(other.m_Data);
            other.m_Data.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { m_Data.swap(other.m_Data); }

    size_t size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    void reserve(size_t n) { m_Data.reserve(n); }
    size_t capacity() const { return m_Data.capacity(); }

    T at(size_t index) const { return m_Data.at(index); }
    T operator[](size_t index) const { return m_Data[index]; }
    T front() const { return m_Data.front(); }
    T back() const { return m_Data.back(); }

    iterator begin() { return m_Data.begin(); }
    iterator end() { return m_Data.end(); }
    const_iterator begin() const { return m_Data.begin(); }
    const_iterator end() const { return m_Data.end(); }

    bool contains(T object) const { return std::find(m_Data.begin(), m_Data.end(), object) != m_Data.end(); }
    // -1 when absent.
    long getIndex(T object) const
    {
        auto it = std::find(m_Data.begin(), m_Data.end(), object);
        return it == m_Data.end() ? -1 : static_cast<long>(it - m_Data.begin());
    }

    void pushBack(T object)
    {
        object->retain();
        m_Data.push_back(object);
    }
    void pushBack(const Vector& other)
    {
        for (T object : other)
            pushBack(object);
    }
    // The index may run from 0 to size(); size() itself appends.
    void insert(size_t index, T object)
    {
        object->retain();
        m_Data.insert(m_Data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack()
    {
        // The slot goes before the release, because release() may destroy the object and run code
        // that looks at this list. The list must not be empty.
        T object = m_Data.back();
        m_Data.pop_back();
        object->release();
    }
    void erase(size_t index)
    {
        T object = m_Data[index];
        m_Data.erase(m_Data.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(T object)
    {
        long index = getIndex(object);
        if (index < 0)
            return false;
        erase(static_cast<size_t>(index));
        return true;
    }
    void replace(size_t index, T object)
    {
        // Retained first: putting an object back into its own slot could otherwise free it.
        object->retain();
        m_Data[index]->release();
        m_Data[index] = object;
    }
    void clear()
    {
        // The list is emptied before the first release, so a destructor that reaches back to it
        // finds no elements.
        std::vector<T> old;
        old.swap(m_Data);
        for (T object : old)
            object->release();
    }

    const std::vector<T>& data() const { return m_Data; }
    // Rearranges the elements in place: f gets the list and may only change its order.
    template <class F>
    void rearrange(F&& f)
    {
        // No counts are adjusted here: an element dropped by f would keep its reference for good,
        // and one added would later be released without a matching retain.
        f(m_Data);
    }

private:
    void retainAll()
    {
        for (T object : m_Data)
            object->retain();
    }

    std::vector<T> m_Data;
};

// Holds one reference for its lifetime (keeps a callback's target alive across the call).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_Object(object)
    {
        if (m_Object)
            m_Object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_Object) {}
    RefPtr& operator=(const RefPtr& other)
    {
        reset(other.m_Object);
        return *this;
    }
    ~RefPtr() { reset(nullptr); }

    void reset(T* object)
    {
        // The new object is retained before the old one is released. With a count of 1,
        // reset(get()) goes 1, 2, 1 and doesn't reach 0; self-assignment relies on this too.
        if (object)
            object->retain();
        if (m_Object)
            m_Object->release();
        m_Object = object;
    }
    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};

} // namespace engine
