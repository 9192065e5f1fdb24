#pragma once
// A parsed JSON text kept in three flat arrays (values, member lists, characters) instead
// of one heap block per value: a scene file of ten thousand objects is read and let go in a
// handful of allocations where a json document makes and frees a few hundred thousand.
//
// The text is read by nlohmann's parser, so a tree accepts and refuses exactly what
// json::parse does and throws the same exceptions. Walking a tree meets what walking the
// document would: an object's members come sorted by key, a repeated key keeps its last
// value, and numbers keep the kind the text gave them (integer, unsigned, floating point).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sf {

class JsonTree;

// One value of a tree, or nothing (a member that is not there). Cheap to copy; valid while
// its tree lives.
class JsonValue {
public:
    JsonValue() = default;

    explicit operator bool() const { return tree_ != nullptr; }
    bool isNull() const;
    bool isBoolean() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    bool boolean() const;           // false unless a boolean
    double number() const;          // 0 unless a number
    std::string_view string() const; // empty unless a string
    // Elements of a list or members of an object (in key order); 0 for anything else.
    std::size_t size() const;
    JsonValue operator[](std::size_t i) const;
    // The member's key when this value sits in an object, else empty.
    std::string_view key() const;
    // The member named `key` of an object, or nothing.
    JsonValue find(std::string_view key) const;

    // The same value as a json document (for code that reads documents).
    nlohmann::json toJson() const;

    bool operator==(const JsonValue& o) const { return tree_ == o.tree_ && index_ == o.index_; }

    class Iterator {
    public:
        JsonValue operator*() const { return JsonValue(tree_, parent_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }

    private:
        friend class JsonValue;
        Iterator(const JsonTree* tree, std::uint32_t parent, std::size_t i) : tree_(tree), parent_(parent), i_(i) {}
        const JsonTree* tree_;
        std::uint32_t parent_;
        std::size_t i_;
    };
    Iterator begin() const { return {tree_, index_, 0}; }
    Iterator end() const { return {tree_, index_, size()}; }

private:
    friend class JsonTree;
    JsonValue(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
    const JsonTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
};

class JsonTree {
public:
    JsonTree() = default;
    JsonTree(JsonTree&&) noexcept = default;
    JsonTree& operator=(JsonTree&&) noexcept = default;
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // Parses like json::parse(text) and throws what it throws.
    static JsonTree parse(std::string_view text);
    // The tree of a document.
    static JsonTree of(const nlohmann::json& document);

    // The top value; nothing for a tree that holds none.
    JsonValue root() const { return nodes_.empty() ? JsonValue{} : JsonValue{this, 0}; }

private:
    friend class JsonValue;
    friend struct JsonTreeReader;
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::uint32_t keyAt = 0, keyLength = 0; // in chars_, for a member of an object
        std::uint32_t first = 0, count = 0;     // in chars_ for a string, in slots_ for a list or object
        union {
            std::int64_t integer = 0;
            std::uint64_t unsignedInteger;
            double floating;
        };
    };
    std::string_view text(std::uint32_t at, std::uint32_t length) const { return {chars_.data() + at, length}; }
    std::string_view keyOf(std::uint32_t node) const { return text(nodes_[node].keyAt, nodes_[node].keyLength); }
    void copy(const nlohmann::json& j, std::vector<std::uint32_t>& pending);
    void close(std::uint32_t container, std::size_t mark, std::vector<std::uint32_t>& pending);
    std::uint32_t append(Kind kind);
    std::uint32_t store(std::string_view s);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> slots_; // the values of each list and object, one run each
    std::string chars_;                // every string and key
};

} // namespace sf
