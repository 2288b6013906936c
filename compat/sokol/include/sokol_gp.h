#pragma once
// 2D painter: our own subset of the sokol_gp API on top of the graphics layer (sokol_gfx.h).
//
// Calls: sgp_setup, sgp_is_valid, sgp_get_last_error, sgp_get_error_message, sgp_shutdown, and
// the frame calls sgp_begin, sgp_viewport, sgp_flush, sgp_end.
//
// Deliberately absent: every recording call (shapes, colours, transforms, images), so a frame
// holds no commands, sgp_flush has nothing to replay and the description has no per-frame vertex
// or command limits. Misuse of the frame calls is reported through the last error.

struct sgp_desc {};

enum sgp_error {
    SGP_NO_ERROR,
    SGP_ERROR_SOKOL_INVALID, // the graphics layer was not set up
    SGP_ERROR_NOT_SETUP, // a frame call before sgp_setup or after sgp_shutdown
    SGP_ERROR_FRAME_OPEN, // sgp_begin while a frame is open
    SGP_ERROR_NO_FRAME, // sgp_viewport, sgp_flush or sgp_end without sgp_begin
    SGP_ERROR_BAD_SIZE, // a negative frame or viewport size
};

// Valid only when the graphics layer is valid.
void sgp_setup(const sgp_desc* desc);
void sgp_shutdown();
bool sgp_is_valid();
sgp_error sgp_get_last_error();
const char* sgp_get_error_message(sgp_error error);

void sgp_begin(int width, int height);
void sgp_viewport(int x, int y, int width, int height);
void sgp_flush();
void sgp_end();
