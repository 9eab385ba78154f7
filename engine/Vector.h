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
        for (T item : items) {
            pushBack(item);
        }
    }
    Vector(const Vector& other) : m_data(other.m_data) { retainAll(); }
    Vector(Vector&& other) noexcept : m_data(std::move(other.m_data)) { other.m_data.clear(); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_data = std::move(other.m_data);
            other.m_data.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void swap(Vector& other) noexcept { m_data.swap(other.m_data); }

    size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    void reserve(size_t n) { m_data.reserve(n); }
    size_t capacity() const { return m_data.capacity(); }

    T at(size_t index) const { return m_data.at(index); }
    T operator[](size_t index) const { return m_data[index]; }
    T front() const { return m_data.front(); }
    T back() const { return m_data.back(); }

    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }

    bool contains(T object) const { return std::find(m_data.begin(), m_data.end(), object) != m_data.end(); }
    // -1 when absent.
    long getIndex(T object) const
    {
        auto it = std::find(m_data.begin(), m_data.end(), object);
        return it == m_data.end() ? -1 : static_cast<long>(it - m_data.begin());
    }

    void pushBack(T object)
    {
        object->retain();
        m_data.push_back(object);
    }
    void pushBack(const Vector& other)
    {
        for (T object : other) {
            pushBack(object);
        }
    }
    void insert(size_t index, T object)
    {
        object->retain();
        m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void popBack()
    {
        T object = m_data.back();
        m_data.pop_back();
        object->release();
    }
    void erase(size_t index)
    {
        T object = m_data[index];
        m_data.erase(m_data.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(T object)
    {
        long index = getIndex(object);
        if (index < 0) {
            return false;
        }
        erase(static_cast<size_t>(index));
        return true;
    }
    void replace(size_t index, T object)
    {
        object->retain();
        m_data[index]->release();
        m_data[index] = object;
    }
    void clear()
    {
        std::vector<T> old;
        old.swap(m_data);
        for (T object : old) {
            object->release();
        }
    }

    const std::vector<T>& data() const { return m_data; }
    // Rearranges the elements in place: f gets the list and may only change its order.
    template <class F>
    void rearrange(F&& f)
    {
        f(m_data);
    }

private:
    void retainAll()
    {
        for (T object : m_data) {
            object->retain();
        }
    }

    std::vector<T> m_data;
};

// Holds one reference for its lifetime (keeps a callback's target alive across the call).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_object(object)
    {
        if (m_object) {
            m_object->retain();
        }
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr& operator=(const RefPtr& other)
    {
        reset(other.m_object);
        return *this;
    }
    ~RefPtr() { reset(nullptr); }

    void reset(T* object)
    {
        if (object) {
            object->retain();
        }
        if (m_object) {
            m_object->release();
        }
        m_object = object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace engine
