/*
 * Opens a second SQLite connection to a store file, so tests can compare what the store says with
 * the rows really there. Queries return the first column as text, and the lookup by key and the
 * integrity check are built on that; statements run for their effect throw when they fail.
 */
#pragma once
// Direct SQLite access to a store file, for checking what is really on disk.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace sf::test {

class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        // A store may still have the same file open; wait up to five seconds for its lock instead
        // of failing at once.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            // SQLite allocated this text, so it is freed here, after the copy and before the
            // throw.
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }

    // First column of the first row, or nothing when there is no row.
    std::optional<std::string> scalar(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::optional<std::string> result;
        // A statement that cannot be prepared, for instance because the table is missing, also
        // gives nothing.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQL NULL becomes an empty string, which keeps it apart from having no row. The text
            // is copied now because finalizing the statement invalidates the pointer.
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(statement);
        return result;
    }

    std::optional<long long> value(const std::string& key) {
        auto text = scalar("SELECT value FROM prefs WHERE key = '" + key + "'");
        if (!text)
            return std::nullopt;
        return std::stoll(*text);
    }

    std::string integrity() { return scalar("PRAGMA integrity_check").value_or("no result"); }

private:
    sqlite3* db_ = nullptr;
};

} // namespace sf::test
