// The object file's writer and reader on a large file: 2,000 stamps and 2,000 lines of 500
// points (about a million coordinate lines, 17 MB), as a user's years of markings might grow.
#include "objects/object_file.h"
#include "objects/object_list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void clear() { objects_delete_unless([](const MapObject &) { return false; }); }

void fill()
{
    clear();
    for (int i = 0; i < 2000; ++i) {
        MapObject *s = object_append(OBJ_STAMP, OBJ_NEW);
        s->stamp_index = i % 16;
        s->latitude = 36.9 + i * 1e-4;
        s->longitude = -75.9 - i * 1e-4;
        MapObject *l = object_append(OBJ_LINE, OBJ_NEW);
        l->capacity = 500;
        for (int k = 0; k < 500; ++k) l->points.push_back({36.9 + k * 1e-3, -75.9 + i * 1e-4});
    }
}

void BM_ObjectFileWrite(benchmark::State &state)
{
    fill();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ObjectFileText(object_list);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    clear();
}
BENCHMARK(BM_ObjectFileWrite)->Unit(benchmark::kMillisecond);

void BM_ObjectFileRead(benchmark::State &state)
{
    fill();
    const std::string text = ObjectFileText(object_list);
    for (auto _ : state) {
        clear();
        benchmark::DoNotOptimize(ParseObjectFile(text, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    clear();
}
BENCHMARK(BM_ObjectFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
