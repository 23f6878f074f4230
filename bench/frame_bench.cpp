// One 640x480 frame built from page 0 by the window's renderer: every cell's glyph drawn in
// its colours, for the screen at the prompt (title, echo of N characters, countdown).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/prompt_screen.h"
#include "console/window/raster.h"

namespace {

void render_prompt_frame(benchmark::State& state) {
  const console::page_cells page =
      bench::prompt_page(bench::typed_line(static_cast<int>(state.range(0))));
  std::vector<std::uint32_t> pixels(console::window::pixel_count);
  for (auto _ : state) {
    console::window::render_page(page, pixels);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size() * 4));
}
BENCHMARK(render_prompt_frame)->Arg(20)->Arg(700);

}  // namespace
