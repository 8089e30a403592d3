/*
 * Wraps one SQLite connection for fixed, parameter-bound SQL. Open builds a SqliteDb from a path
 * and mode. Statement prepares one statement on it and steps through its rows. Transaction puts
 * work between BEGIN IMMEDIATE and COMMIT, and rolls back in its destructor unless Commit
 * succeeded. Statement and Transaction keep a reference to the SqliteDb, so the connection must
 * outlive both. Failures come back as false with a reason, mostly read from the connection's last
 * error.
 */
#include "universe/sqlite_db.h"

namespace corvane {

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::string& path, Mode mode, std::string& why) {
  // With NOMUTEX, SQLite takes no lock on this connection, so one SqliteDb must be used from one
  // thread at a time.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails; that handle's message is more
    // specific than the generic text for the code, and the handle must still be closed.
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  // Extended codes let ErrorCode tell apart subcases such as the different kinds of busy or I/O
  // failure.
  sqlite3_extended_result_codes(db, 1);
  // Another program's short write lock is waited out briefly.
  sqlite3_busy_timeout(db, 200);
  return std::unique_ptr<SqliteDb>(new SqliteDb(db, mode == Mode::ReadOnly));
}

SqliteDb::~SqliteDb() { sqlite3_close_v2(db_); }

std::string SqliteDb::LastError() const { return sqlite3_errmsg(db_); }

bool SqliteDb::Exec(const char* fixedSql, std::string& why) {
  char* message = nullptr;
  if (sqlite3_exec(db_, fixedSql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // sqlite3_exec allocates the message with SQLite's allocator, so it is released with
  // sqlite3_free; when there is no message, the connection's error is used.
  why = message ? message : LastError();
  sqlite3_free(message);
  return false;
}

bool SqliteDb::QueryInt(const char* fixedSql, std::int64_t& value, std::string& why) {
  Statement s(*this, fixedSql);
  // Only the first row is read; any later rows stay unstepped and are dropped when s is finalized
  // at scope end.
  if (!s.Ok() || s.Next() != Statement::Step::Row) {
    why = LastError();
    return false;
  }
  value = s.Int(0);
  return true;
}

Statement::Statement(SqliteDb& db, const char* fixedSql) {
  // A length of -1 reads up to the terminating NUL. Only the first statement in the text is
  // compiled.
  error_ = sqlite3_prepare_v2(db.Handle(), fixedSql, -1, &stmt_, nullptr);
  if (error_ != SQLITE_OK) {
    // stmt_ stays null on failure, so Ok() is false and every Bind, Next and Reset does nothing.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text need only live through this
  // call.
  if (stmt_) sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement::Step Statement::Next() {
  if (!stmt_) return Step::Error;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  // Only a real step failure overwrites error_; Row and Done leave the earlier code for ErrorCode.
  error_ = rc;
  return Step::Error;
}

bool Statement::Run() {
  // A statement that yields a row counts as failure here. Reset also clears the bindings, so each
  // Run must be bound again.
  const bool ok = Next() == Step::Done;
  Reset();
  return ok;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count so that the count matches the text form; a NULL
  // column gives an empty string.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Transaction::Transaction(SqliteDb& db) : db_(db) {
  std::string ignored;
  // IMMEDIATE takes the write lock at once, so a busy database fails here, after the busy timeout,
  // and not at the first write. The reason is dropped, and Commit reports it later through
  // LastError.
  begun_ = db_.Exec("BEGIN IMMEDIATE", ignored);
}

Transaction::~Transaction() {
  // A COMMIT that failed leaves done_ false, so the destructor still rolls back.
  if (begun_ && !done_) {
    std::string ignored;
    db_.Exec("ROLLBACK", ignored);
  }
}

bool Transaction::Commit(std::string& why) {
  if (!begun_) {
    why = db_.LastError();
    return false;
  }
  if (!db_.Exec("COMMIT", why)) return false;
  done_ = true;
  return true;
}

}  // namespace corvane
