// Fixed-depth searches over a fixed set of positions: prints the node total,
// the time and the nodes per second. The node total depends only on the
// build, so it doubles as a check that a change did not alter the search.
//
//   bench [iteration] [lines-file]
//     iteration   default 11: ten plies after the one-ply pass
//     lines-file  where the thinking lines go (default: nowhere); with the
//                 per-position node counts they let tools/compare_speed.sh
//                 check that two builds search alike, score and line alike
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/book.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/geometry.h"
#include "driver/game_end.h"
#include "driver/io.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int iteration = argc > 1 ? std::atoi(argv[1]) : 11;
  init_zobrist();
  // The thinking lines go to /dev/null or the named file; the summary to
  // standard output.
  const int null_fd = ::open("/dev/null", O_WRONLY);
  const int lines_fd = argc > 2 ? ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644) : null_fd;
  if (lines_fd < 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  set_io_fds(0, lines_fd, null_fd);
  long long total_nodes = 0;
  double total_seconds = 0;
  for (const BenchPosition& p : kPositions) {
    engine_colour = p.engine_colour;
    init_tables();
    init_history_bonus();
    tt_clear();
    clear_history_table();
    clear_history();
    std::string error;
    if (!set_position_from_fen(p.fen, p.engine_colour, &error)) {
      std::fprintf(stderr, "bad bench position %s: %s\n", p.fen, error.c_str());
      return 1;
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
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total_nodes += node_count;
    total_seconds += seconds;
    std::printf("%-72s %10d nodes %8.3f s\n", p.fen, node_count, seconds);
  }
  std::printf("total %lld nodes %.3f s %.0f nodes/s\n", total_nodes, total_seconds,
              total_seconds > 0 ? total_nodes / total_seconds : 0.0);
  return 0;
}
