// Fixed-depth searches over a fixed set of positions: prints the node total,
// the time and the nodes per second. The node counts depend only on the
// code, so they double as the search's signature.
//
//   bench [--threads N] [iteration [lines-file]]  (default 11: ten plies after the one-ply
//                              pass; the thinking lines go to lines-file, so
//                              that tools/compare_speed.py can check that two
//                              builds print alike)
//                              --threads N: the search on N threads (node
//                              counts then vary from run to run; the time of
//                              each position is the time to that depth)
//   bench --table iteration    prints the signature table for that iteration
//   bench --check FILE         searches at the table's iteration and exits 1
//                              unless every position's node count matches
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/board.h"
#include "engine/board_link.h"
#include "core/geometry.h"
#include "console/game.h"
#include "engine/engine.h"
#include "engine/reset.h"
#include "core/position_history.h"
#include "io/io.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

using namespace tamsin;

namespace {

struct BenchPosition {
  const char* fen;
  int engine_colour;
};

// Opening, middle game and endgame positions, the engine on move with either colour.
constexpr BenchPosition kPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE},
    {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", WHITE},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 2", BLACK},
    {"r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5", WHITE},
    {"r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8", WHITE},
    {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 b - - 3 8", BLACK},
    {"2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11", WHITE},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10", BLACK},
    {"8/5pk1/6p1/8/3R4/6P1/5PKP/r7 w - - 0 40", WHITE},
    {"8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50", WHITE},
    {"6k1/5ppp/8/8/8/8/2r2PPP/3R2K1 b - - 0 30", BLACK},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", WHITE},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", WHITE},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", BLACK},
};

struct Result {
  long long nodes;
  double seconds;
};

// One fixed-depth search of p from a fresh game; false on a bad position.
bool run_position(const BenchPosition& p, int iteration, Result* out) {
  engine_colour = p.engine_colour;
  init_tables();
  init_history_bonus();
  reset_game_state();
  std::string error;
  if (!set_position_from_fen(p.fen, p.engine_colour, &error)) {
    std::fprintf(stderr, "bad bench position %s: %s\n", p.fen, error.c_str());
    return false;
  }
  book_tries = 0;
  move_number = 100;  // outside the learning window: no file is read
  last_book_move = 0;
  pondering = 0;
  increment_mode = 1;
  time_left = 1e9;
  allocate_time();
  think_depth_cap = iteration;
  const auto start = std::chrono::steady_clock::now();
  think();
  out->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out->nodes = game_worker.search_nodes();
  return true;
}

// Signature table: a line "iteration N", then one line per position, its FEN,
// a tab and its node count. Lines starting with '#' are comments.
int print_table(int iteration) {
  std::printf("iteration %d\n", iteration);
  for (const BenchPosition& p : kPositions) {
    Result r;
    if (!run_position(p, iteration, &r)) return 1;
    std::printf("%s\t%lld\n", p.fen, r.nodes);
  }
  return 0;
}

int check_table(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  int iteration = 0;
  std::map<std::string, long long> expected;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      std::istringstream words(line);
      std::string word;
      if (!(words >> word >> iteration) || word != "iteration" || iteration < 1) {
        std::fprintf(stderr, "%s: bad line: %s\n", path, line.c_str());
        return 1;
      }
      continue;
    }
    expected[line.substr(0, tab)] = std::atoll(line.c_str() + tab + 1);
  }
  if (iteration < 1) {
    std::fprintf(stderr, "%s: no iteration line\n", path);
    return 1;
  }
  int faults = 0;
  for (const BenchPosition& p : kPositions) {
    Result r;
    if (!run_position(p, iteration, &r)) return 1;
    const auto it = expected.find(p.fen);
    if (it == expected.end()) {
      std::printf("%s: %lld nodes, not in the table\n", p.fen, r.nodes);
      ++faults;
    } else if (it->second != r.nodes) {
      std::printf("%s: %lld nodes, table has %lld\n", p.fen, r.nodes, it->second);
      ++faults;
    }
    if (it != expected.end()) expected.erase(it);
  }
  for (const auto& [fen, nodes] : expected) {
    std::printf("%s: in the table (%lld nodes) but not searched\n", fen.c_str(), nodes);
    ++faults;
  }
  if (faults == 0) std::printf("all node counts match the table at iteration %d\n", iteration);
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The thinking lines go to /dev/null; the summary to standard output.
  const int null_fd = ::open("/dev/null", O_WRONLY);
  set_io_fds(0, null_fd, null_fd);
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check_table(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--table") == 0) return print_table(std::atoi(argv[2]));
  if (argc >= 3 && std::strcmp(argv[1], "--threads") == 0) {
    engine::set_threads(std::atoi(argv[2]));
    argc -= 2;
    argv += 2;
  }
  const int iteration = argc > 1 ? std::atoi(argv[1]) : 11;
  if (argc > 2) {
    const int lines_fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (lines_fd < 0) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
    set_io_fds(0, lines_fd, null_fd);
  }
  long long total_nodes = 0;
  double total_seconds = 0;
  for (const BenchPosition& p : kPositions) {
    Result r;
    if (!run_position(p, iteration, &r)) return 1;
    total_nodes += r.nodes;
    total_seconds += r.seconds;
    std::printf("%-72s %10lld nodes %8.3f s\n", p.fen, r.nodes, r.seconds);
  }
  std::printf("total %lld nodes %.3f s %.0f nodes/s\n", total_nodes, total_seconds,
              total_seconds > 0 ? total_nodes / total_seconds : 0.0);
  return 0;
}
