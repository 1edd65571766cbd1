// zarn-tool loads libgeotiff and PROJ only when a command first calls into them (geotiff,
// geod): most commands need neither, and PROJ brings some forty libraries of its own (its
// network and database stack), more than the whole of what those commands do. The functions
// the core calls are defined here with the libraries' own declarations; each opens its
// library by its soname on the first call and passes the call on. zarn-tool links with
// --as-needed, so the libraries are left out of its start-up.
#include <dlfcn.h>
#include <geodesic.h>
#include <geo_normalize.h>
#include <geotiffio.h>
#include <proj.h>
#include <xtiffio.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The symbol of the library, which is opened once; a library that cannot be had ends the
// command as it would have ended at start-up, with the loader's reason.
void *real(const char *soname, const char *symbol)
{
    void *lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    void *sym = lib ? dlsym(lib, symbol) : nullptr;
    if (!sym) {
        std::fprintf(stderr, "zarn-tool: cannot load %s from %s: %s\n", symbol, soname, dlerror());
        std::exit(127);
    }
    return sym;
}

template <class Fn>
Fn *geotiff(const char *symbol)
{
    return reinterpret_cast<Fn *>(real(ZARN_GEOTIFF_SONAME, symbol));
}
template <class Fn>
Fn *proj(const char *symbol)
{
    return reinterpret_cast<Fn *>(real(ZARN_PROJ_SONAME, symbol));
}

}  // namespace

extern "C" {

TIFF *XTIFFOpen(const char *name, const char *mode)
{
    static auto *fn = geotiff<TIFF *(const char *, const char *)>("XTIFFOpen");
    return fn(name, mode);
}

void XTIFFClose(TIFF *tif)
{
    static auto *fn = geotiff<void(TIFF *)>("XTIFFClose");
    fn(tif);
}

GTIF *GTIFNew(void *tif)
{
    static auto *fn = geotiff<GTIF *(void *)>("GTIFNew");
    return fn(tif);
}

void GTIFFree(GTIF *gtif)
{
    static auto *fn = geotiff<void(GTIF *)>("GTIFFree");
    fn(gtif);
}

void geod_init(struct geod_geodesic *g, double a, double f)
{
    static auto *fn = proj<void(struct geod_geodesic *, double, double)>("geod_init");
    fn(g, a, f);
}

void geod_direct(const struct geod_geodesic *g, double lat1, double lon1, double azi1, double s12,
                 double *plat2, double *plon2, double *pazi2)
{
    static auto *fn = proj<void(const struct geod_geodesic *, double, double, double, double, double *,
                                double *, double *)>("geod_direct");
    fn(g, lat1, lon1, azi1, s12, plat2, plon2, pazi2);
}

void geod_inverse(const struct geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                  double *ps12, double *pazi1, double *pazi2)
{
    static auto *fn = proj<void(const struct geod_geodesic *, double, double, double, double, double *,
                                double *, double *)>("geod_inverse");
    fn(g, lat1, lon1, lat2, lon2, ps12, pazi1, pazi2);
}

// A GeoTIFF's keys and their coordinate system (zarn-tool geotiff).
int GTIFGetDefn(GTIF *gtif, GTIFDefn *defn)
{
    static auto *fn = geotiff<int(GTIF *, GTIFDefn *)>("GTIFGetDefn");
    return fn(gtif, defn);
}

char *GTIFGetProj4Defn(GTIFDefn *defn)
{
    static auto *fn = geotiff<char *(GTIFDefn *)>("GTIFGetProj4Defn");
    return fn(defn);
}

void GTIFFreeMemory(char *p)
{
    static auto *fn = geotiff<void(char *)>("GTIFFreeMemory");
    fn(p);
}

int GTIFKeyGetSHORT(GTIF *gtif, geokey_t key, unsigned short *val, int index, int count)
{
    static auto *fn = geotiff<int(GTIF *, geokey_t, unsigned short *, int, int)>("GTIFKeyGetSHORT");
    return fn(gtif, key, val, index, count);
}

PJ_CONTEXT *proj_context_create(void)
{
    static auto *fn = proj<PJ_CONTEXT *()>("proj_context_create");
    return fn();
}

PJ_LOG_LEVEL proj_log_level(PJ_CONTEXT *ctx, PJ_LOG_LEVEL level)
{
    static auto *fn = proj<PJ_LOG_LEVEL(PJ_CONTEXT *, PJ_LOG_LEVEL)>("proj_log_level");
    return fn(ctx, level);
}

PJ *proj_create(PJ_CONTEXT *ctx, const char *definition)
{
    static auto *fn = proj<PJ *(PJ_CONTEXT *, const char *)>("proj_create");
    return fn(ctx, definition);
}

const char *proj_get_name(const PJ *obj)
{
    static auto *fn = proj<const char *(const PJ *)>("proj_get_name");
    return fn(obj);
}

PJ *proj_create_crs_to_crs_from_pj(PJ_CONTEXT *ctx, const PJ *source, const PJ *target, PJ_AREA *area,
                                   const char *const *options)
{
    static auto *fn = proj<PJ *(PJ_CONTEXT *, const PJ *, const PJ *, PJ_AREA *, const char *const *)>(
        "proj_create_crs_to_crs_from_pj");
    return fn(ctx, source, target, area, options);
}

PJ *proj_normalize_for_visualization(PJ_CONTEXT *ctx, const PJ *obj)
{
    static auto *fn = proj<PJ *(PJ_CONTEXT *, const PJ *)>("proj_normalize_for_visualization");
    return fn(ctx, obj);
}

PJ *proj_destroy(PJ *p)
{
    static auto *fn = proj<PJ *(PJ *)>("proj_destroy");
    return fn(p);
}

PJ_COORD proj_trans(PJ *p, PJ_DIRECTION direction, PJ_COORD coord)
{
    static auto *fn = proj<PJ_COORD(PJ *, PJ_DIRECTION, PJ_COORD)>("proj_trans");
    return fn(p, direction, coord);
}

PJ_COORD proj_coord(double x, double y, double z, double t)
{
    static auto *fn = proj<PJ_COORD(double, double, double, double)>("proj_coord");
    return fn(x, y, z, t);
}

}  // extern "C"
