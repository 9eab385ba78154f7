/*
 * Plain value types for 2D work: points, sizes, rectangles, colours and affine transforms, all
 * held by value with no shared state. Rectangles are built from a point and a size, and transforms
 * map points, directions and whole rectangles, combine through after() and undo themselves through
 * inverse(). Equality is exact throughout, so computed floats are better compared with a
 * tolerance. Functions too long for a class body are defined inline further down, which lets many
 * sources include the header without duplicate definitions.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // The tolerance holds for each axis by itself, so it describes a square and not a circle: (0,
    // 0) and (1, 1) are equal within 1 although their distance is about 1.41.
    bool fuzzyEquals(const Vec2& o, float tolerance) const
    {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct. The other types do the same with their constants.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

// The origin is the corner with the smallest x and y as long as the size is not negative. With
// origin x 10 and width -5 the range would run from 10 to 5, and containsPoint would hold for no
// point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    constexpr bool containsPoint(const Vec2& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const
    {
        // Tests for a gap on either axis and negates it. The comparisons are strict, so rectangles
        // that merely touch do intersect: x from 0 to 10 and x from 10 to 15 share the edge at 10.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

// The smallest box around both rectangles. An empty one still counts with its origin: ZERO joined
// with (10, 10, 5, 5) gives (0, 0, 15, 15), so a running union should start from the first real
// rectangle.
inline Rect Rect::unionWithRect(const Rect& r) const
{
    float minX = std::fmin(getMinX(), r.getMinX());
    float minY = std::fmin(getMinY(), r.getMinY());
    float maxX = std::fmax(getMaxX(), r.getMaxX());
    float maxY = std::fmax(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Adds an alpha to an opaque colour type; the three channels are copied unchanged, not
    // multiplied by it.
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// A colour in floats 0 to 1 (drawing primitives).
struct Color4F {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE;
    static const Color4F BLACK;
};

inline constexpr Color4F Color4F::WHITE{1, 1, 1, 1};
inline constexpr Color4F Color4F::BLACK{0, 0, 0, 1};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults make up the identity, which IDENTITY and the default constructor rely on.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float av, float bv, float cv, float dv, float txv, float tyv)
        : a(av), b(bv), c(cv), d(dv), tx(txv), ty(tyv)
    {
    }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since a direction or an offset between two points does not change when
    // both are moved.
    constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this applied after `first`: result(p) = this(first(p)).
    constexpr AffineTransform after(const AffineTransform& first) const
    {
        // The translation of `first` passes through this matrix before tx and ty are added, so
        // order matters. Scaling by 2 after a move by 3 gives tx = 2 * 3 = 6: x = 1 becomes 2 * 1
        // + 6 = 8, the same as (1 + 3) * 2.
        return {a * first.a + c * first.b, b * first.a + d * first.b,        a * first.c + c * first.d,
                b * first.c + d * first.d, a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    // Identity when the transform cannot be inverted (a zero scale).
    AffineTransform inverse() const;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

inline Rect AffineTransform::apply(const Rect& r) const
{
    // All four corners are needed, because a rotation, skew or negative scale can make any of them
    // the extreme one. With a = 0, b = 1, c = -1, d = 0, the rectangle (0, 0, 2, 1) becomes (-1,
    // 0, 1, 2).
    Vec2 p1 = apply(Vec2(r.getMinX(), r.getMinY()));
    Vec2 p2 = apply(Vec2(r.getMaxX(), r.getMinY()));
    Vec2 p3 = apply(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 p4 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    float minX = std::fmin(std::fmin(p1.x, p2.x), std::fmin(p3.x, p4.x));
    float maxX = std::fmax(std::fmax(p1.x, p2.x), std::fmax(p3.x, p4.x));
    float minY = std::fmin(std::fmin(p1.y, p2.y), std::fmin(p3.y, p4.y));
    float maxY = std::fmax(std::fmax(p1.y, p2.y), std::fmax(p3.y, p4.y));
    return {minX, minY, maxX - minX, maxY - minY};
}

inline AffineTransform AffineTransform::inverse() const
{
    float det = a * d - b * c;
    // Only an exact zero is caught, ahead of the division below; a tiny determinant still yields a
    // very large inverse.
    if (det == 0)
        return IDENTITY;
    float inv = 1.0f / det;
    // The last two terms are the negated translation taken through the inverted matrix. For scale
    // 2 and tx = 6, det is 4 and inv 0.25, giving a = 0.5 and tx = (0 - 2 * 6) * 0.25 = -3, which
    // takes 8 back to 1.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
