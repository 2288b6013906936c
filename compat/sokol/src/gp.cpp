// The 2D painter's set-up, error state and frame bracket.
#include "sokol_gfx.h"
#include "sokol_gp.h"

namespace {

// Setup and shutdown are the only places that set valid and clear lastError. inFrame is true
// between a successful sgp_begin and a successful sgp_end.
struct Painter {
    bool valid = false;
    bool inFrame = false;
    sgp_error lastError = SGP_NO_ERROR;
};

Painter& painter()
{
    static Painter instance;
    return instance;
}

// Records error as the last one; true when the call may go on.
bool check(sgp_error error)
{
    if (error == SGP_NO_ERROR)
        return true;
    // Errors stick: a later call that succeeds leaves lastError alone, so sgp_get_last_error still
    // reports the earlier failure until the next setup or shutdown.
    painter().lastError = error;
    return false;
}

sgp_error frameState(bool needsOpenFrame)
{
    const Painter& p = painter();
    if (!p.valid)
        return SGP_ERROR_NOT_SETUP;
    // sgp_begin passes false, so a second begin while inFrame is true gives FRAME_OPEN. Viewport,
    // flush and end pass true, so they give NO_FRAME when no frame is open.
    if (p.inFrame != needsOpenFrame)
        return needsOpenFrame ? SGP_ERROR_NO_FRAME : SGP_ERROR_FRAME_OPEN;
    return SGP_NO_ERROR;
}

sgp_error sizeState(int width, int height)
{
    return width < 0 || height < 0 ? SGP_ERROR_BAD_SIZE : SGP_NO_ERROR;
}

} // namespace

void sgp_setup(const sgp_desc* /*desc*/)
{
    Painter& p = painter();
    // Resetting first also drops any open frame and old error, so a repeated setup starts from a
    // closed frame.
    p = Painter{};
    p.lastError = sg_isvalid() ? SGP_NO_ERROR : SGP_ERROR_SOKOL_INVALID;
    p.valid = p.lastError == SGP_NO_ERROR;
}

void sgp_shutdown()
{
    painter() = Painter{};
}

bool sgp_is_valid()
{
    return painter().valid;
}

sgp_error sgp_get_last_error()
{
    return painter().lastError;
}

const char* sgp_get_error_message(sgp_error error)
{
    switch (error) {
    case SGP_NO_ERROR:
        return "No error";
    case SGP_ERROR_SOKOL_INVALID:
        return "Sokol GFX is not set up";
    case SGP_ERROR_NOT_SETUP:
        return "The 2D painter is not set up";
    case SGP_ERROR_FRAME_OPEN:
        return "A frame was begun while another one is open";
    case SGP_ERROR_NO_FRAME:
        return "A frame call came without an open frame";
    case SGP_ERROR_BAD_SIZE:
        return "A frame or viewport size is negative";
    }
    return "Unknown error";
}

void sgp_begin(int width, int height)
{
    // The size is checked only after the frame check passes. A negative size during an open frame
    // therefore reports FRAME_OPEN, and a size of zero is accepted.
    if (check(frameState(false)) && check(sizeState(width, height)))
        painter().inFrame = true;
}

void sgp_viewport(int /*x*/, int /*y*/, int width, int height)
{
    // Only the size is validated here; x and y are never read.
    if (check(frameState(true)))
        check(sizeState(width, height));
}

void sgp_flush()
{
    check(frameState(true));
}

void sgp_end()
{
    if (check(frameState(true)))
        painter().inFrame = false;
}
