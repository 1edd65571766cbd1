#include "print/print_job.h"

void print_raster_body(PrintJob &job, const uint8_t *rgb)
{
    const PageFit fit = fit_page(job.width, job.height, job.paper, job.landscape);
    ps_write_image_part(job.out, job.width, job.height, fit, rgb);
}
