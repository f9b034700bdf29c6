// The seam's .bin book: the file a front end names in place of the own
// books, loaded once and shared by every search, and its probe.
#include <chrono>
#include <random>
#include <string>

#include "book/polyglot_book.h"
#include "engine/book_file.h"
#include "engine/engine.h"

namespace tamsin::engine {

namespace {

// Shared by the searches of the process, as the transposition table is: the
// loaded book, its name and how a move is chosen from it.
struct BookFile {
  polyglot::Book book;
  std::string path;  // empty: the own books
  BookChoice choice = BookChoice::Weighted;
  std::mt19937 random{static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
};

// Process-wide and read-only while a search runs: the one loaded .bin book,
// shared by whichever front end runs, like the own books.
BookFile& shared_book() {
  static BookFile book;
  return book;
}

}  // namespace

bool set_book_file(const std::string& path, std::string* error) {
  BookFile& shared = shared_book();
  if (path.empty()) {
    shared.book = polyglot::Book{};
    shared.path.clear();
    return true;
  }
  polyglot::Book loaded;
  std::string reason;
  if (!loaded.load(path, &reason)) {
    *error = "book file " + path + " refused: " + reason + "; the book stays " +
             (shared.path.empty() ? std::string("the engine's own") : shared.path);
    return false;
  }
  shared.book = std::move(loaded);
  shared.path = path;
  return true;
}

const std::string& book_file() { return shared_book().path; }

void set_book_choice(BookChoice choice) { shared_book().choice = choice; }
BookChoice book_choice() { return shared_book().choice; }

bool probe_book_file(const rules::Position& pos, rules::Move* out) {
  BookFile& shared = shared_book();
  if (shared.path.empty()) return false;
  const polyglot::Choice choice = shared.choice == BookChoice::Best ? polyglot::Choice::Best : polyglot::Choice::Weighted;
  return shared.book.choose(pos, choice, static_cast<uint32_t>(shared.random()), out);
}

namespace detail {

bool book_file_active() { return !shared_book().path.empty(); }

void seed_book_file(uint32_t seed) { shared_book().random.seed(seed); }

}  // namespace detail

}  // namespace tamsin::engine
