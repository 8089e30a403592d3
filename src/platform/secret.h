#pragma once
// A password or passphrase in memory: wiped when it goes, never copied by
// accident (moves only), never printed by a stream operator.

#include <string.h>

#include <string>
#include <string_view>
#include <utility>

namespace corvane {

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  ~Secret() { Wipe(); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  // Copied, then the original wiped: a moved short string would leave
  // its bytes behind in the other's inline buffer.
  Secret(Secret&& other) noexcept : text_(other.text_) { other.Wipe(); }
  Secret& operator=(Secret&& other) noexcept {
    if (this != &other) {
      Wipe();
      text_ = other.text_;
      other.Wipe();
    }
    return *this;
  }

  // Only where the secret is handed on: to the line, to the file.
  std::string_view Reveal() const { return text_; }
  bool empty() const { return text_.empty(); }

  void Wipe() {
    if (!text_.empty()) ::explicit_bzero(text_.data(), text_.size());
    text_.clear();
  }

 private:
  std::string text_;
};

}  // namespace corvane
