#pragma once

// The backplot's commands: the "Plotting" toolbar's buttons, which the
// child frame hands to its plot pane, and the speed list's message.
namespace ovra::plot_command {
inline constexpr int k3DPlot = 34003;
inline constexpr int k2DPlot = 34004;
inline constexpr int k3DOption = 34005;
inline constexpr int k2DOption = 34006;
inline constexpr int kPause = 34007;
inline constexpr int kStepForward = 34008;
inline constexpr int kStepBack = 34009;
inline constexpr int kRefresh = 34010;
inline constexpr int kPlaneYZ = 34012;
inline constexpr int kPlaneXZ = 34013;
inline constexpr int kPlaneXY = 34014;
inline constexpr int kPlay = 34015;
inline constexpr int kFastForward = 34016;
inline constexpr int kFastBack = 34017;
inline constexpr int kLatheView = 34018;
inline constexpr int kGoToStart = 34019;
inline constexpr int kGoToEnd = 34020;
inline constexpr int kZoomToFit = 34021;
inline constexpr int kLatheMode = 34025;
// Message: the speed list's new value in wParam.
inline constexpr unsigned kMsgSpeedChanged = 34026;
// The ids of the chart windows (the 2D and the 3D chart).
inline constexpr int kChart3DId = 34003;
inline constexpr int kChart2DId = 34004;
}  // namespace ovra::plot_command
