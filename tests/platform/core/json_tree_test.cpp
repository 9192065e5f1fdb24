// A flat tree read from a text holds what a json document parsed from it holds, walks it in
// the same order, and refuses what the document's parser refuses with the same words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/json_tree.hpp"

namespace {

using nlohmann::json;
using sf::JsonTree;
using sf::JsonValue;

// Every value with its key and kind, depth first, as the walk meets it.
void describe(JsonValue v, std::string& out) {
    out += std::string(v.key()) + ":";
    if (v.isObject() || v.isArray()) {
        out += v.isObject() ? "{" : "[";
        for (JsonValue c : v) describe(c, out);
        out += v.isObject() ? "}" : "]";
    } else {
        out += v.toJson().dump() + ",";
    }
}

void describe(const json& j, const std::string& key, std::string& out) {
    out += key + ":";
    if (j.is_object() || j.is_array()) {
        out += j.is_object() ? "{" : "[";
        for (auto it = j.begin(); it != j.end(); ++it) describe(*it, j.is_object() ? it.key() : "", out);
        out += j.is_object() ? "}" : "]";
    } else {
        out += j.dump() + ",";
    }
}

TEST(JsonTree, HoldsAndWalksWhatTheDocumentHolds) {
    const std::vector<std::string> texts = {
        R"({"objects": [{"name": "A", "position": [1, -2, 3.5]}, {"name": "B", "children": []}]})",
        // Members out of order, a repeated key (the last one counts), keys that sort by byte.
        R"({"z": 1, "a": {"y": [], "b": {}}, "z": 2, "Z": 3, "\u00e9": 4, "a b": 5})",
        // Every kind of number and scalar; a number too big for an integer becomes a float.
        R"([0, -9223372036854775808, 18446744073709551615, 123456789012345678901234567890, 1e-7, true, false, null, "", "x\"y\\n"])",
        R"("just a string")",
        R"({"esc": "tab\t slash\/ quote\" back\\ \b\f\r", "n": [-0, 0, 1E+2, 2.5e-3, -1.5E-7, 0.1, 1e308]})",
        " \t\r\n[ 1 , { } , [ ] , \"\" ] \n",
        "7",
        R"({"deep": [[[[{"k": [{}]}]]]], "many": {"m0": 0, "m1": 1, "m2": 2, "m3": 3, "m4": 4, "m5": 5, "m6": 6, "m7": 7, "m8": 8, "m9": 9, "m10": 10}})",
    };
    for (const std::string& text : texts) {
        const json document = json::parse(text);
        for (const JsonTree& tree : {JsonTree::parse(text), JsonTree::of(document)}) {
            EXPECT_EQ(tree.root().toJson(), document) << text;
            std::string walked, expected;
            describe(tree.root(), walked);
            describe(document, "", expected);
            EXPECT_EQ(walked, expected) << text;
        }
    }
}

TEST(JsonTree, FindsMembersAmongFewAndMany) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        text.append(i ? ", \"k" : "\"k").append(n).append("\": ").append(n);
    }
    text += R"(, "k7": "again"})";
    const JsonTree tree = JsonTree::parse(text);
    for (int i = 0; i < 40; ++i) {
        const std::string key = std::string("k").append(std::to_string(i));
        const JsonValue v = tree.root().find(key);
        ASSERT_TRUE(v) << i;
        if (i == 7) EXPECT_EQ(v.string(), "again");
        else EXPECT_EQ(v.number(), i);
    }
    EXPECT_FALSE(tree.root().find("k40"));
    EXPECT_FALSE(tree.root().find(""));
    const JsonTree small = JsonTree::parse(R"({"b": 1, "a": [true]})");
    EXPECT_TRUE(small.root().find("a")[0].boolean());
    EXPECT_FALSE(small.root().find("c"));
    EXPECT_FALSE(small.root().find("a").find("b")); // not an object
}

TEST(JsonTree, RefusesWhatTheDocumentRefusesInTheSameWords) {
    for (const char* text : {"", "{", R"({"a": 1,})", R"({"a" 1})", "[1, 2", "tru", R"({"a": 1} x)", "[1e400]",
                             R"("\ud800")", "01"}) {
        std::string expected;
        try {
            const json refused = json::parse(text);
            ADD_FAILURE() << "the document took " << text << " as " << refused.dump();
        } catch (const json::exception& e) {
            expected = e.what();
        }
        try {
            const JsonTree refused = JsonTree::parse(text);
            ADD_FAILURE() << "the tree took " << text << " as " << refused.root().toJson().dump();
        } catch (const json::exception& e) {
            EXPECT_EQ(e.what(), expected) << text;
        }
    }
}

} // namespace
