#!/usr/bin/env bash
# wl_show.sh with the window through Xwayland.
WL_PLATFORM=xcb WL_CASE=wl_show_xwayland exec bash "$(dirname "$0")/wl_show.sh"
