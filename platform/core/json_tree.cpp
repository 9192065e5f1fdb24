/*
 * Parses JSON text into a flat tree linked by indices and reads it back through JsonValue handles.
 * Nodes lie in nodes_, string and key characters in chars_, and each closed container has a
 * consecutive run of node indices in slots_. JsonTree::parse tries PlainReader first and falls
 * back to nlohmann's SAX parser; both send the same events to JsonTreeReader, which builds the
 * tree with append, store and close. JsonTree::of builds the same layout from an existing
 * document. The root is node 0, and inner containers close before outer ones.
 */
#include "platform/core/json_tree.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace sf {

using nlohmann::json;

// Returns an index, not a reference, because later appends may move the nodes. The limit keeps
// that index within 32 bits.
std::uint32_t JsonTree::append(Kind kind) {
    if (nodes_.size() >= UINT32_MAX) throw std::length_error("a JSON text with more than 4 billion values");
    nodes_.emplace_back();
    nodes_.back().kind = kind;
    return static_cast<std::uint32_t>(nodes_.size() - 1);
}

// Returns the offset of the copied characters; the caller records the length, as no terminator is
// stored. The limit keeps both offset and length within 32 bits.
std::uint32_t JsonTree::store(std::string_view s) {
    if (chars_.size() + s.size() >= UINT32_MAX) throw std::length_error("a JSON text of more than 4 GB of strings");
    const auto at = static_cast<std::uint32_t>(chars_.size());
    chars_.append(s);
    return at;
}

// The values of `container` are the tail of `pending` from `mark`: they become its run of
// slots. An object's run is sorted by key and keeps the last of a repeated key, as a
// document's map does.
void JsonTree::close(std::uint32_t container, std::size_t mark, std::vector<std::uint32_t>& pending) {
    auto first = pending.begin() + static_cast<std::ptrdiff_t>(mark);
    auto last = pending.end();
    // Arrays keep their text order, and a run of one or none needs no sorting.
    if (nodes_[container].kind == Kind::Object && last - first > 1) {
        // Stability matters: equal keys stay in the order they were written, so the last of a
        // group is the last one in the text.
        std::stable_sort(first, last, [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
        // Of a run of equal keys the last one stays.
        auto out = first;
        // Keys b=1, a=2, b=3 sort to a=2, b=1, b=3; b=1 is skipped because its neighbour has the
        // same key, leaving a=2, b=3. The dropped node stays in nodes_ but gets no slot.
        for (auto it = first; it != last; ++it) {
            if (it + 1 != last && keyOf(*it) == keyOf(*(it + 1))) continue;
            *out++ = *it;
        }
        last = out;
    }
    if (slots_.size() + static_cast<std::size_t>(last - first) >= UINT32_MAX)
        throw std::length_error("a JSON text with more than 4 billion values");
    nodes_[container].first = static_cast<std::uint32_t>(slots_.size());
    nodes_[container].count = static_cast<std::uint32_t>(last - first);
    slots_.insert(slots_.end(), first, last);
    // Leaves the enclosing container's values on top again, ending with this container's own
    // index, which was pushed before mark was taken.
    pending.resize(mark);
}

// Receives the parser's events and writes the tree as they come.
struct JsonTreeReader {
    JsonTree& tree;
    std::vector<std::uint32_t> pending; // finished values of the open lists and objects
    struct Open {
        std::uint32_t node;
        std::size_t mark; // where its values start in pending
    };
    // Innermost container last; its node decides whether a new value takes a key.
    std::vector<Open> open;
    // Place in chars_ of the latest key. The value right after it picks this up before a nested
    // key can overwrite it.
    std::uint32_t keyAt = 0, keyLength = 0;

    // Appends a node, gives it the waiting key when the parent is an object, and queues it for the
    // parent's run. The root has no parent and is not queued. A container must come through here
    // before it is pushed onto open, or it would become its own child.
    std::uint32_t value(JsonTree::Kind kind) {
        const std::uint32_t n = tree.append(kind);
        if (!open.empty()) {
            if (tree.nodes_[open.back().node].kind == JsonTree::Kind::Object) {
                tree.nodes_[n].keyAt = keyAt;
                tree.nodes_[n].keyLength = keyLength;
            }
            pending.push_back(n);
        }
        return n;
    }

    bool null() {
        value(JsonTree::Kind::Null);
        return true;
    }
    bool boolean(bool v) {
        // value() may move the nodes as it grows them, so the element is looked up by the index it
        // returns.
        tree.nodes_[value(JsonTree::Kind::Boolean)].boolean = v;
        return true;
    }
    bool number_integer(json::number_integer_t v) {
        tree.nodes_[value(JsonTree::Kind::Integer)].integer = v;
        return true;
    }
    // Non-negative integers arrive here and negative ones at number_integer, so 5 is stored as
    // Unsigned and -5 as Integer.
    bool number_unsigned(json::number_unsigned_t v) {
        tree.nodes_[value(JsonTree::Kind::Unsigned)].unsignedInteger = v;
        return true;
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        tree.nodes_[value(JsonTree::Kind::Float)].floating = v;
        return true;
    }
    bool string(json::string_t& s) {
        const std::uint32_t n = value(JsonTree::Kind::String);
        // For a string, first and count are an offset and length in chars_; for a container the
        // same two members describe its run in slots_.
        tree.nodes_[n].first = tree.store(s);
        tree.nodes_[n].count = static_cast<std::uint32_t>(s.size());
        return true;
    }
    bool binary(json::binary_t&) { // not in JSON text
        value(JsonTree::Kind::Null);
        return true;
    }
    bool start_object(std::size_t) {
        const std::uint32_t n = value(JsonTree::Kind::Object);
        // The mark is taken after value() has queued this container for its parent, so it covers
        // the children only. The size hint is ignored, since the count is known at the end.
        open.push_back({n, pending.size()});
        return true;
    }
    bool key(json::string_t& k) {
        keyAt = tree.store(k);
        keyLength = static_cast<std::uint32_t>(k.size());
        return true;
    }
    bool end_object() { return end(); }
    bool start_array(std::size_t) {
        const std::uint32_t n = value(JsonTree::Kind::Array);
        open.push_back({n, pending.size()});
        return true;
    }
    bool end_array() { return end(); }
    bool end() {
        // By now the nested containers have been closed and trimmed, so the tail from mark holds
        // just the direct children.
        tree.close(open.back().node, open.back().mark, pending);
        open.pop_back();
        return true;
    }
    // Throwing carries the fault out of JsonTree::parse; that function does not look at the
    // parser's result.
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& e) { throw e; }
};

// Reads the plain run of JSON that content files are made of at once: ASCII strings with
// the short escapes, numbers a 64-bit integer or a double holds, and nothing else. Anything
// past that (a \\u escape, a byte above 127, a fault) makes it give up, and the text goes
// to nlohmann's parser, which reads the rest of the language and words the faults. What it
// accepts, that parser accepts as the same values.
class PlainReader {
public:
    PlainReader(JsonTreeReader& events, std::string_view text)
        : events_(events), at_(text.data()), end_(text.data() + text.size()) {}

    // The text must hold exactly one value with only white space around it. Events are sent while
    // reading, so after false the tree is partly filled and must be thrown away.
    bool read() {
        space();
        if (!value(0)) return false;
        space();
        return at_ == end_;
    }

private:
    void space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }
    // What follows the word is not checked here: in truex the x is left over and the caller
    // refuses it.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    // A string into scratch_, the opening quote already read.
    bool string() {
        // Clearing keeps the capacity, so later strings can reuse the buffer.
        scratch_.clear();
        for (;;) {
            const char* run = at_;
            // Takes the longest stretch without quotes or escapes and copies it in one append. The
            // casts matter where char is signed, since a byte above 127 would then be negative.
            while (at_ != end_ && *at_ != '"' && *at_ != '\\' && static_cast<unsigned char>(*at_) >= 0x20 &&
                   static_cast<unsigned char>(*at_) < 0x80)
                ++at_;
            scratch_.append(run, at_);
            if (at_ == end_) return false;
            if (*at_ == '"') {
                ++at_;
                return true;
            }
            if (*at_ != '\\' || ++at_ == end_) return false; // a control character or a byte above 127
            switch (*at_++) {
            case '"': scratch_ += '"'; break;
            case '\\': scratch_ += '\\'; break;
            case '/': scratch_ += '/'; break;
            case 'b': scratch_ += '\b'; break;
            case 'f': scratch_ += '\f'; break;
            case 'n': scratch_ += '\n'; break;
            case 'r': scratch_ += '\r'; break;
            case 't': scratch_ += '\t'; break;
            default: return false; // \\u and anything else
            }
        }
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool number() {
        // The grammar is walked by hand first because the conversion functions accept forms JSON
        // forbids, such as 01 or inf. They then run on exactly the characters from first to at_.
        const char* first = at_;
        if (at_ != end_ && *at_ == '-') ++at_;
        if (at_ == end_ || !digit(*at_)) return false;
        // A leading zero ends the integer part: 01 reads as 0 and the remaining 1 is refused by
        // the caller.
        if (*at_ == '0') ++at_;
        else
            while (at_ != end_ && digit(*at_)) ++at_;
        // A point or an exponent makes the value a Float, even for 1.0 or 1e2.
        bool integer = true;
        if (at_ != end_ && *at_ == '.') {
            integer = false;
            if (++at_ == end_ || !digit(*at_)) return false;
            while (at_ != end_ && digit(*at_)) ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            if (++at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !digit(*at_)) return false;
            while (at_ != end_ && digit(*at_)) ++at_;
        }
        // An integer: unsigned unless negative, as the document has it; one too long for
        // 64 bits is left to the full parser.
        if (integer) {
            if (*first == '-') {
                std::int64_t v = 0;
                const auto r = std::from_chars(first, at_, v);
                return r.ec == std::errc() && r.ptr == at_ && events_.number_integer(v);
            }
            // 18446744073709551615 still fits; one more makes from_chars report a range error and
            // the text goes to the full parser.
            std::uint64_t v = 0;
            const auto r = std::from_chars(first, at_, v);
            return r.ec == std::errc() && r.ptr == at_ && events_.number_unsigned(v);
        }
        double v = 0;
#if defined(__cpp_lib_to_chars)
        const auto r = std::from_chars(first, at_, v);
        if (r.ec != std::errc() || r.ptr != at_) return false;
#else
        // A standard library without from_chars for doubles (the browser's): strtod on a
        // terminated copy; the game never changes the C locale, so the point is '.'.
        char text[64];
        // strtod needs a terminator, which the text may not have at this place. At most 63
        // characters fit beside it; longer numbers go to the full parser.
        const auto length = static_cast<std::size_t>(at_ - first);
        if (length >= sizeof text) return false;
        std::memcpy(text, first, length);
        text[length] = '\0';
        char* stop = nullptr;
        v = std::strtod(text, &stop);
        if (stop != text + length) return false;
#endif
        // strtod returns infinity on overflow, for example for 1e400, and the finite test refuses
        // it. The source text argument is empty because number_float ignores it.
        return std::isfinite(v) && events_.number_float(v, empty_);
    }
    bool value(int depth) {
        // The root has depth 0 and each nesting adds one, so a value at depth 513 is refused. This
        // bounds the recursion.
        if (at_ == end_ || depth > kDeepest) return false;
        switch (*at_) {
        case '{': {
            ++at_;
            events_.start_object(0);
            space();
            if (at_ != end_ && *at_ == '}') {
                ++at_;
                return events_.end_object();
            }
            for (;;) {
                // Also reached after a comma, so a trailing comma as in {"a":1,} is refused here.
                if (at_ == end_ || *at_ != '"') return false;
                ++at_;
                if (!string()) return false;
                // The key is copied into the tree now because reading the value may overwrite
                // scratch_.
                events_.key(scratch_);
                space();
                if (at_ == end_ || *at_ != ':') return false;
                ++at_;
                space();
                if (!value(depth + 1)) return false;
                space();
                if (at_ == end_) return false;
                if (*at_ == '}') {
                    ++at_;
                    return events_.end_object();
                }
                if (*at_ != ',') return false;
                ++at_;
                space();
            }
        }
        case '[': {
            ++at_;
            events_.start_array(0);
            space();
            if (at_ != end_ && *at_ == ']') {
                ++at_;
                return events_.end_array();
            }
            for (;;) {
                // After a comma a value has to follow: in [1,] the bracket falls through to
                // number(), which refuses it.
                if (!value(depth + 1)) return false;
                space();
                if (at_ == end_) return false;
                if (*at_ == ']') {
                    ++at_;
                    return events_.end_array();
                }
                if (*at_ != ',') return false;
                ++at_;
                space();
            }
        }
        case '"':
            ++at_;
            return string() && events_.string(scratch_);
        case 't': return literal("true") && events_.boolean(true);
        case 'f': return literal("false") && events_.boolean(false);
        case 'n': return literal("null") && events_.null();
        // Refuses whatever does not begin with a minus or a digit, so stray characters end up here
        // as well.
        default: return number();
        }
    }

    static constexpr int kDeepest = 512; // deeper is left to the full parser
    JsonTreeReader& events_;
    const char* at_;
    const char* end_;
    // Shared by keys and strings; its content lasts only until the next call of string().
    std::string scratch_;
    const std::string empty_;
};

JsonTree JsonTree::parse(std::string_view text) {
    {
        // The first attempt has its own tree and scope, so a half-built result is gone before the
        // full parser starts with an empty one.
        JsonTree tree;
        tree.nodes_.reserve(text.size() / 8 + 1);
        tree.slots_.reserve(text.size() / 8 + 1);
        tree.chars_.reserve(text.size() / 4 + 1);
        JsonTreeReader reader{tree, {}, {}};
        reader.pending.reserve(64);
        reader.open.reserve(16);
        if (PlainReader(reader, text).read()) return tree;
    }
    JsonTree tree;
    // Roughly one value per 8 bytes of a scene file and a quarter of it in names.
    tree.nodes_.reserve(text.size() / 8 + 1);
    tree.slots_.reserve(text.size() / 8 + 1);
    tree.chars_.reserve(text.size() / 4 + 1);
    JsonTreeReader reader{tree, {}, {}};
    reader.pending.reserve(64);
    reader.open.reserve(16);
    // The handlers either return true or throw, so reaching the return means the whole text was
    // read.
    json::sax_parse(text, &reader);
    return tree;
}

// Fills in the newest node and recurses into its children. The node is addressed by index
// throughout, since appending children may move nodes_.
void JsonTree::copy(const json& j, std::vector<std::uint32_t>& pending) {
    // The caller has appended this value's node and pushed it.
    const std::uint32_t n = static_cast<std::uint32_t>(nodes_.size() - 1);
    switch (j.type()) {
    case json::value_t::boolean: nodes_[n].kind = Kind::Boolean, nodes_[n].boolean = j.get<bool>(); break;
    case json::value_t::number_integer:
        nodes_[n].kind = Kind::Integer, nodes_[n].integer = j.get<json::number_integer_t>();
        break;
    case json::value_t::number_unsigned:
        nodes_[n].kind = Kind::Unsigned, nodes_[n].unsignedInteger = j.get<json::number_unsigned_t>();
        break;
    case json::value_t::number_float: nodes_[n].kind = Kind::Float, nodes_[n].floating = j.get<double>(); break;
    case json::value_t::string: {
        const auto& s = j.get_ref<const std::string&>();
        nodes_[n].kind = Kind::String;
        nodes_[n].first = store(s);
        nodes_[n].count = static_cast<std::uint32_t>(s.size());
        break;
    }
    case json::value_t::array:
    case json::value_t::object: {
        const bool object = j.is_object();
        nodes_[n].kind = object ? Kind::Object : Kind::Array;
        const std::size_t mark = pending.size();
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Null is a placeholder kind that copy() replaces. The child must still be the newest
            // node when copy() starts, so append and copy go in pairs, one child at a time.
            const std::uint32_t child = append(Kind::Null);
            if (object) {
                nodes_[child].keyAt = store(it.key());
                nodes_[child].keyLength = static_cast<std::uint32_t>(it.key().size());
            }
            pending.push_back(child);
            copy(*it, pending);
        }
        // Uses the same closing step as parsing, so find() can rely on sorted members in both
        // cases.
        close(n, mark, pending);
        break;
    }
    // Null lands here, and so do kinds with no counterpart in the tree, such as binary.
    default: nodes_[n].kind = Kind::Null; break;
    }
}

JsonTree JsonTree::of(const json& document) {
    JsonTree tree;
    std::vector<std::uint32_t> pending;
    // Node 0 is the root; it is not pushed to pending because no container will claim it.
    tree.append(Kind::Null);
    tree.copy(document, pending);
    return tree;
}

// ---------------------------------------------------------------- values

bool JsonValue::isNull() const { return tree_ && tree_->nodes_[index_].kind == JsonTree::Kind::Null; }
// A handle without a tree, which failed lookups return, fails the kind tests, isNull() included.
// That tells a missing member from one written as null.
bool JsonValue::isBoolean() const { return tree_ && tree_->nodes_[index_].kind == JsonTree::Kind::Boolean; }
bool JsonValue::isNumber() const {
    if (!tree_) return false;
    const auto k = tree_->nodes_[index_].kind;
    return k == JsonTree::Kind::Integer || k == JsonTree::Kind::Unsigned || k == JsonTree::Kind::Float;
}
bool JsonValue::isString() const { return tree_ && tree_->nodes_[index_].kind == JsonTree::Kind::String; }
bool JsonValue::isArray() const { return tree_ && tree_->nodes_[index_].kind == JsonTree::Kind::Array; }
bool JsonValue::isObject() const { return tree_ && tree_->nodes_[index_].kind == JsonTree::Kind::Object; }

bool JsonValue::boolean() const { return isBoolean() && tree_->nodes_[index_].boolean; }

// Gives 0 for anything but a number. Integers beyond 2^53 may be rounded: 9007199254740993 comes
// back as 9007199254740992.
double JsonValue::number() const {
    if (!tree_) return 0;
    const auto& n = tree_->nodes_[index_];
    switch (n.kind) {
    case JsonTree::Kind::Integer: return static_cast<double>(n.integer);
    case JsonTree::Kind::Unsigned: return static_cast<double>(n.unsignedInteger);
    case JsonTree::Kind::Float: return n.floating;
    default: return 0;
    }
}

// A missing value and an empty string both give an empty view; isString() tells them apart.
std::string_view JsonValue::string() const {
    if (!isString()) return {};
    const auto& n = tree_->nodes_[index_];
    return tree_->text(n.first, n.count);
}

// The kind test is needed because a string node's count is its length in bytes.
std::size_t JsonValue::size() const { return isArray() || isObject() ? tree_->nodes_[index_].count : 0; }

JsonValue JsonValue::operator[](std::size_t i) const {
    // An index past the end gives an empty handle, so chained lookups stay valid and simply find
    // nothing.
    if (i >= size()) return {};
    // For an object, i counts members in key order, not in the order of the text.
    return {tree_, tree_->slots_[tree_->nodes_[index_].first + i]};
}

std::string_view JsonValue::key() const {
    // The root belongs to no object, so it has no key.
    if (!tree_ || index_ == 0) return {};
    return tree_->keyOf(index_);
}

JsonValue JsonValue::find(std::string_view key) const {
    if (!isObject()) return {};
    const auto& n = tree_->nodes_[index_];
    const std::uint32_t* first = tree_->slots_.data() + n.first;
    const std::uint32_t* last = first + n.count;
    // Few members: a scan beats the binary search's branches; many: the members are sorted.
    if (n.count <= 8) {
        for (const std::uint32_t* it = first; it != last; ++it)
            if (tree_->keyOf(*it) == key) return {tree_, *it};
        return {};
    }
    // Depends on the order close() left, using the same key comparison.
    const std::uint32_t* it =
        std::lower_bound(first, last, key, [&](std::uint32_t m, std::string_view k) { return tree_->keyOf(m) < k; });
    // lower_bound gives the first key not less than the wanted one: looking for b among a and c
    // stops at c, so equality must still be tested.
    if (it != last && tree_->keyOf(*it) == key) return {tree_, *it};
    return {};
}

// Builds an independent document by recursion. A handle without a tree becomes null, so here the
// difference between missing and null is lost.
json JsonValue::toJson() const {
    if (!tree_) return nullptr;
    const auto& n = tree_->nodes_[index_];
    switch (n.kind) {
    case JsonTree::Kind::Null: return nullptr;
    case JsonTree::Kind::Boolean: return n.boolean;
    case JsonTree::Kind::Integer: return n.integer;
    case JsonTree::Kind::Unsigned: return n.unsignedInteger;
    case JsonTree::Kind::Float: return n.floating;
    case JsonTree::Kind::String: return std::string(string());
    case JsonTree::Kind::Array: {
        // Starting from an explicit array keeps an empty list as [] and not null; objects do
        // likewise.
        json out = json::array();
        for (JsonValue v : *this) out.push_back(v.toJson());
        return out;
    }
    case JsonTree::Kind::Object: {
        json out = json::object();
        // emplace would keep the first of two equal keys, but close() has already left one node
        // per key.
        for (JsonValue v : *this) out.emplace(std::string(v.key()), v.toJson());
        return out;
    }
    }
    return nullptr;
}

} // namespace sf
