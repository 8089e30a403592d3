#pragma once
// A thin owner of an SQLite connection and its statements. Every value
// reaches SQL through a bound parameter: the statement texts are the
// program's own constants, never assembled from what the game or the
// player typed.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

class SqliteDb {
 public:
  enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

  // Opens (and for ReadWriteCreate creates) the file; on failure returns
  // nothing and says why.
  static std::unique_ptr<SqliteDb> Open(const std::string& path, Mode mode, std::string& why);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs fixed statements that take no parameters (schema, pragmas).
  bool Exec(const char* fixedSql, std::string& why);
  // The first column of the first row of a fixed query, as an integer.
  bool QueryInt(const char* fixedSql, std::int64_t& value, std::string& why);
  std::string LastError() const;
  sqlite3* Handle() const { return db_; }
  bool ReadOnly() const { return readOnly_; }

 private:
  SqliteDb(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}
  sqlite3* db_;
  bool readOnly_;
};

class Statement {
 public:
  Statement(SqliteDb& db, const char* fixedSql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  // Parameters count from 1, as SQLite numbers them.
  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);

  enum class Step { Row, Done, Error };
  Step Next();
  // Runs a statement that returns no rows; false on any failure.
  bool Run();
  void Reset();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  int ErrorCode() const { return error_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int error_ = SQLITE_OK;
};

// A transaction rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(SqliteDb& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Begun() const { return begun_; }
  bool Commit(std::string& why);

 private:
  SqliteDb& db_;
  bool begun_ = false;
  bool done_ = false;
};

}  // namespace corvane
