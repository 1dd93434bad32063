/*
 * Compares each recorded frame with the one the pixels hold, so that a repeat needs no drawing.
 * begin() settles which earlier frame prev_ stands for, and take_pending() hands out the undrawn
 * calls as an index range.
 */
#include "base/frame_recorder.h"

namespace brakka {

void FrameRecorder::Stream::reserve() {
    ops.reserve(OPS);
    chars.reserve(CHARS);
    points.reserve(POINTS);
}

void FrameRecorder::Stream::clear() {
    ops.clear();
    chars.clear();
    points.clear();
    whole = true;
}

FrameRecorder::FrameRecorder() {
    cur_.reserve();
    prev_.reserve();
}

void FrameRecorder::begin(Colour c) {
    if (drawn_ > 0 && cur_.whole) {
        // With 10 calls recorded and 6 drawn, only those 6 become the frame to compare with.
        cur_.ops.resize(drawn_);
        if (synced_) {
            std::swap(cur_, prev_);
        } else {
            prev_.whole = false;
        }
    } else if (!cur_.whole) {
        prev_.whole = false;
    }
    cur_.clear();
    Op op;
    op.kind = OpKind::fill;
    op.col = c;
    cur_.ops.push_back(op);
    drawn_ = 0;
    matching_ = synced_ && prev_.whole && !prev_.ops.empty() && prev_.ops.front() == op;
    pos_ = 1;
}

std::pair<std::size_t, std::size_t> FrameRecorder::take_pending() {
    const std::size_t n = cur_.ops.size();
    if (drawn_ >= n) return {n, n};
    // Matching only the first calls of prev_ is not a repeat, so pos_ must reach its end.
    if (drawn_ == 0 && matching_ && pos_ == prev_.ops.size() && synced_ && prev_.whole) {
        // The last frame again: the pixels already hold it.
        drawn_ = n;
        return {n, n};
    }
    const std::size_t from = drawn_;
    drawn_ = n;
    return {from, n};
}

}  // namespace brakka
