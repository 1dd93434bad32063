#pragma once
// What the page's JavaScript and the module say to each other, in one place. Nothing here is
// compiled: the names below are strings on emscripten's `Module` object and JavaScript inside
// EM_JS functions, which no compiler checks, so a change to one side starts by reading this.
//
// Set by the page (page.js, before brakka.js runs):
//   Module.canvas            the <canvas id="canvas"> the frame is put on
//   Module.brakkaTouch       true when the main pointer is a finger (page_touch, web_platform.cpp)
//   Module.brakkaMessage(t)  shows one line instead of the canvas (page_message)
//   Module.brakkaShown()     called once the first frame is shown: hands the module the page
//                            fetched to the service worker's cache and registers the worker
//   Module.instantiateWasm   instantiates the module page.js compiled while brakka.js loaded
//   Module.print, printErr, onAbort
//
// Set by the module, read by the page's tests and measurements (tests/web/):
//   Module.brakkaRun         the running game, for _brakka_status (page_run_is)
//   Module._brakka_status    one line of JSON: screen, frames, player, frame size, zoom, touch,
//                            memory, call_px (what a put's call costs, put_plan.h) and
//                            pixel_scale (how much slower than the meter's reference a pixel
//                            is copied here), places (the changed places found so far, before
//                            merging into puts)
//   Module.brakkaFirstFrame  when the first frame reached the canvas (page_first_frame)
//   Module.brakkaPhases      the start-up by phase, in ms (page_phases)
//
// Kept by the module for itself between calls:
//   Module.brakkaWatch       whether the page's size, safe area or pixel ratio changed
//                            (page_changed: a resize listener and a ResizeObserver on #safe)
//   Module.brakkaPresent     the canvas's 2D context, the ImageData viewing the frame's bytes,
//                            and the puts' count and time (page_put, page_presenter.cpp)
//
// Read from the page's document: #safe (page.css insets it by env(safe-area-inset-*);
// page_safe_rect), #canvas (sized and placed by page_canvas_size), #message and #turn.
//
// Replaced in emscripten's own library: `$autoResumeAudioContext` (library.js), which SDL calls
// when it opens the audio context. Emscripten's resumes the context once, at the first keydown,
// mousedown or touchstart; a phone refuses a resume at touchstart (it is no user activation) and
// a refused one was never tried again. page_audio.js, linked with --js-library after emscripten's,
// defines the same name to try at every keydown, mousedown, pointerup and touchend until the
// context runs.
//
// Between the page and its service worker (sw.js.in): the cache `brakka-fetched`, where the
// page leaves the brakka.wasm it fetched; the worker keeps it only if it has the build's SHA-256,
// then deletes that cache.
