// GPX in the viewer: File, Import GPX... and File, Export GPX..., and the route editor's
// export of its one route. The X half; the reader, writer and mapping are core files here.
#pragma once

// Imports a GPX file: waypoints as imported stamps with their names, the first route as the
// current route, tracks as imported lines and as a track log in the map directory. Nothing
// is added unless the whole file reads; the view moves to what came in, and a dialog says
// what that was (or what the file held when nothing in it was usable).
void GpxImportFromFile(const char *path);
// Writes the current route, the objects' stamps and lines and the last recorded track log.
void GpxExportToFile(const char *path);
// Writes the current route alone.
void GpxExportRouteToFile(const char *path);
