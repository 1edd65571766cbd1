// Distances and courses on the WGS 84 ellipsoid (geodesics), for the places where a distance
// must be true metres on the ground: the navigation readings and its proximity alarm.
#pragma once

struct GeodesicLeg {
    double metres;   // length of the geodesic
    double course;   // initial course at the first point, degrees clockwise from north, 0 <= c < 360
};

// The geodesic from the first position to the second (signed decimal degrees).
GeodesicLeg GeodesicInverse(double lat1, double lon1, double lat2, double lon2);

struct GeodesicPoint {
    double latitude;
    double longitude;
};

// The position reached from (lat, lon) going `metres` along the geodesic that starts with
// `course` degrees.
GeodesicPoint GeodesicDirect(double lat, double lon, double course, double metres);
