// Route hot paths: reading a full route file (500 waypoints), the pointer hit test over a
// full route, and the navigation's geodesic beside the haversine distance it replaces.
#include "geo/distance.h"
#include "geo/geodesic.h"
#include "route/route_file.h"
#include "route/route_hit.h"
#include "route/route_model.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string full_route_file()
{
    std::string text = "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n";
    char line[128];
    for (int i = 0; i < 500; ++i) {
        std::snprintf(line, sizeof line, "wp%d,%f,%f,0.000000,buoy %d,Default\n", i,
                      40.0 + i * 0.001, -69.0 - i * 0.001, i);
        text += line;
    }
    return text;
}

void BM_ReadFullRouteFile(benchmark::State &state)
{
    std::string text = full_route_file();
    for (auto _ : state) {
        std::FILE *in = fmemopen(text.data(), text.size(), "r");
        benchmark::DoNotOptimize(route_read_stream(in));
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadFullRouteFile);

void BM_HitTestFullRoute(benchmark::State &state)
{
    std::vector<ViewPoint> points;
    for (int i = 0; i < 500; ++i) points.push_back({i * 3 % 1000, i * 7 % 700});
    for (auto _ : state) benchmark::DoNotOptimize(route_hit_points(points, 999, 699));   // a miss: every leg tested
}
BENCHMARK(BM_HitTestFullRoute);

void BM_GeodesicInverse(benchmark::State &state)
{
    double lat = 40.8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GeodesicInverse(lat, -69.8, 40.8013, -69.7982));
        lat += 1e-9;
    }
}
BENCHMARK(BM_GeodesicInverse);

void BM_HaversineDistance(benchmark::State &state)
{
    double lat = 40.8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Distance(lat, -69.8, 40.8013, -69.7982));
        lat += 1e-9;
    }
}
BENCHMARK(BM_HaversineDistance);

}  // namespace

BENCHMARK_MAIN();
