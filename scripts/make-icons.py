#!/usr/bin/env python3
"""Draws the interface's images as SVG into resources/images.

One style for all: round-capped strokes in a mid blue that reads on light
and dark themes, a pale tint of the same blue for filled areas, drawn on a
24-unit grid and declared at the size the image's name ends with (16 or 32;
alerts and file-list images at 32). Run it again after adding a name.
"""
import math
import os
import sys

INK = "#3f86d9"
TINT = "#3f86d9"
TINT_OPACITY = "0.22"
ACCENT = "#e0703a"

def page(x=5, y=3, w=14, h=18, fold=4):
    return (f'<path d="M{x} {y}h{w-fold}l{fold} {fold}v{h-fold}h{-w}z" class="t"/>'
            f'<path d="M{x+w-fold} {y}v{fold}h{fold}"/>')

def lines(x, y, w, n, gap=3):
    return "".join(f'<path d="M{x} {y+i*gap}h{w}"/>' for i in range(n))

def arrow(x1, y1, x2, y2, head=3.5):
    a = math.atan2(y2 - y1, x2 - x1)
    l = (x2 - head * math.cos(a - 0.6), y2 - head * math.sin(a - 0.6))
    r = (x2 - head * math.cos(a + 0.6), y2 - head * math.sin(a + 0.6))
    return (f'<path d="M{x1} {y1}L{x2} {y2}"/>'
            f'<path d="M{l[0]:.2f} {l[1]:.2f}L{x2} {y2}L{r[0]:.2f} {r[1]:.2f}"/>')

def chevron(direction, cx=12, cy=12, s=4):
    pts = {"left": (cx + s/2, cy - s, cx - s/2, cy, cx + s/2, cy + s),
           "right": (cx - s/2, cy - s, cx + s/2, cy, cx - s/2, cy + s),
           "up": (cx - s, cy + s/2, cx, cy - s/2, cx + s, cy + s/2),
           "down": (cx - s, cy - s/2, cx, cy + s/2, cx + s, cy - s/2)}[direction]
    return '<path d="M{} {}L{} {}L{} {}"/>'.format(*pts)

def plus(cx=12, cy=12, s=5):
    return f'<path d="M{cx-s} {cy}h{2*s}M{cx} {cy-s}v{2*s}"/>'

def minus(cx=12, cy=12, s=5):
    return f'<path d="M{cx-s} {cy}h{2*s}"/>'

def magnifier(inner=""):
    return ('<circle cx="10" cy="10" r="6.5" class="t"/><path d="M15 15l5.5 5.5"/>'
            + inner)

def curved(clockwise):
    if clockwise:
        return ('<path d="M6 13a6.5 6.5 0 1 0 2-6"/><path d="M5 3.5v4h4"/>')
    return ('<path d="M18 13a6.5 6.5 0 1 1 -2-6"/><path d="M19 3.5v4h-4"/>')

def undo(redo=False):
    if redo:
        return '<path d="M19 9H9a5 5 0 0 0 0 10h5"/><path d="M15.5 5.5L19 9l-3.5 3.5"/>'
    return '<path d="M5 9h10a5 5 0 0 1 0 10h-5"/><path d="M8.5 5.5L5 9l3.5 3.5"/>'

def rect(x, y, w, h, tint=True, r=1):
    cls = ' class="t"' if tint else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"{cls}/>'

def small_pages(n=4):
    cells = [(4, 3), (13, 3), (4, 13), (13, 13)][:n]
    return "".join(rect(x, y, 7, 8) for x, y in cells)

def window(extra=""):
    return rect(3, 4, 18, 16) + '<path d="M3 8h18"/>' + extra

def hand():
    return ('<path d="M8 13V6.5a1.5 1.5 0 0 1 3 0V12M11 11V4.5a1.5 1.5 0 0 1 3 0V12'
            'M14 11V5.5a1.5 1.5 0 0 1 3 0V13M17 11.5a1.5 1.5 0 0 1 3 0V15a6 6 0 0 1-6 6h-1.5'
            'a6 6 0 0 1-4.8-2.4L5 14.5a1.5 1.5 0 0 1 2.4-1.8L8 13.5" class="t"/>')

def pointer():
    return '<path d="M6 3l12 9.5-5.5 1 3.5 6.5-2.5 1.2-3.3-6.6L6 18.5z" class="t"/>'

def scissors():
    return ('<circle cx="7" cy="17" r="3"/><circle cx="17" cy="17" r="3"/>'
            '<path d="M9 15L17 4M15 15L7 4"/>')

def clipboard():
    return rect(5, 5, 14, 16) + rect(9, 3, 6, 4, tint=False) + lines(8, 11, 8, 3)

def trash():
    return ('<path d="M4 7h16M9 7V4h6v3"/><path d="M6 7l1 14h10l1-14" class="t"/>'
            '<path d="M10 11v6M14 11v6"/>')

def bookmark():
    return '<path d="M7 3h10v18l-5-4-5 4z" class="t"/>'

def paperclip():
    return ('<path d="M16 7v9a4 4 0 0 1-8 0V6a2.7 2.7 0 0 1 5.4 0v9.5a1.4 1.4 0 0 1-2.8 0V8"/>')

def flag():
    return '<path d="M6 21V3"/><path d="M6 4h11l-2.5 4L17 12H6" class="t"/>'

def grid():
    return rect(3, 3, 18, 18, tint=False) + '<path d="M9 3v18M15 3v18M3 9h18M3 15h18"/>'

def ruler():
    return ('<path d="M3 15L15 3l6 6L9 21z" class="t"/>'
            '<path d="M7 11l2 2M10 8l2 2M13 5l2 2"/>')

def guides():
    return '<path d="M3 8h18M16 3v18" stroke-dasharray="2 2"/>' + rect(6, 11, 7, 7)

def line_weights():
    # Filled bars: a lone horizontal stroke has an empty box and draws nothing.
    return "".join(f'<rect x="4" y="{y}" width="16" height="{h}" fill="{INK}" stroke="none"/>'
                   for y, h in ((5.5, 0.8), (10.2, 1.6), (15.5, 3)))

def lock():
    return rect(5, 11, 14, 10) + '<path d="M8 11V8a4 4 0 0 1 8 0v3"/>'

def info():
    return ('<circle cx="12" cy="12" r="9" class="t"/><path d="M12 11v6"/>'
            '<circle cx="12" cy="7.5" r="0.6"/>')

def close():
    return '<path d="M6 6l12 12M18 6L6 18"/>'

def printer():
    return (rect(3, 9, 18, 8) + rect(7, 3, 10, 6, tint=False) + rect(7, 14, 10, 7, tint=False))

def floppy():
    return ('<path d="M4 4h13l3 3v13H4z" class="t"/>' + rect(8, 4, 7, 5, tint=False, r=0)
            + rect(7, 13, 10, 7, tint=False, r=0))

def sidebar(shown):
    body = rect(3, 4, 18, 16, tint=False) + '<path d="M9 4v16"/>'
    if shown:
        body += '<rect x="3" y="4" width="6" height="16" class="t"/>'
    return body

def format_panel(shown):
    body = rect(3, 4, 18, 16, tint=False) + '<path d="M15 4v16"/>'
    if shown:
        body += '<rect x="15" y="4" width="6" height="16" class="t"/>'
    return body

def align(side):
    bars = {"left": '<path d="M4 3v18"/>' + rect(4, 6, 12, 4) + rect(4, 14, 8, 4),
            "right": '<path d="M20 3v18"/>' + rect(8, 6, 12, 4) + rect(12, 14, 8, 4),
            "top": '<path d="M3 4h18"/>' + rect(6, 4, 4, 12) + rect(14, 4, 4, 8),
            "bottom": '<path d="M3 20h18"/>' + rect(6, 8, 4, 12) + rect(14, 12, 4, 8),
            "hori": '<path d="M3 12h18" stroke-dasharray="2 2"/>' + rect(5, 5, 5, 14) + rect(14, 8, 5, 8),
            "vert": '<path d="M12 3v18" stroke-dasharray="2 2"/>' + rect(5, 5, 14, 5) + rect(8, 14, 8, 5)}
    return bars[side]

def distribute(direction):
    if direction == "hori":
        return '<path d="M3 3v18M21 3v18"/>' + rect(6, 7, 4, 10) + rect(14, 7, 4, 10)
    return '<path d="M3 3h18M3 21h18"/>' + rect(7, 6, 10, 4) + rect(7, 14, 10, 4)

def size(which):
    body = rect(5, 5, 14, 14)
    if which in ("width", "both"):
        body += arrow(8, 12, 3, 12, 2.5) + arrow(16, 12, 21, 12, 2.5)
    if which in ("height", "both"):
        body += arrow(12, 8, 12, 3, 2.5) + arrow(12, 16, 12, 21, 2.5)
    return body

def full_screen_corners():
    return ('<path d="M3 8V3h5M16 3h5v5M21 16v5h-5M8 21H3v-5"/>')

def split(vertical):
    line = '<path d="M12 8v12"/>' if vertical else '<path d="M3 14h18"/>'
    return window(line)

def scroll_layout(kind):
    if kind == "single":
        return rect(7, 3, 10, 18)
    if kind == "continuous":
        return rect(7, 2, 10, 9) + rect(7, 13, 10, 9)
    if kind == "facing":
        return rect(2, 4, 9, 16) + rect(13, 4, 9, 16)
    if kind == "continuous_facing":
        return rect(2, 2, 9, 9) + rect(13, 2, 9, 9) + rect(2, 13, 9, 9) + rect(13, 13, 9, 9)
    if kind == "assembly":
        return small_pages(4)
    return rect(4, 3, 12, 16) + '<path d="M19 8l2 2-2 2" />'

def pages_op(op):
    base = page(3, 3, 12, 16, 3)
    marks = {"insert": plus(17, 17, 4), "delete": close().replace("M6 6l12 12M18 6L6 18", "M14 14l7 7M21 14l-7 7"),
             "extract": arrow(12, 15, 21, 15, 3), "replace": arrow(21, 12, 14, 19, 3) + arrow(14, 12, 21, 19, 3),
             "duplicate": rect(10, 8, 11, 13), "rotateleft": '<path d="M21 18a5 5 0 1 0-7-4.5"/><path d="M12 11l2 2.5 2.5-2"/>',
             "rotateright": '<path d="M13 18a5 5 0 1 1 7-4.5"/><path d="M22 11l-2 2.5-2.5-2"/>',
             "swap": arrow(14, 10, 21, 10, 3) + arrow(21, 17, 14, 17, 3),
             "advanced": '<circle cx="18" cy="17" r="3" class="t"/><path d="M18 12v2M18 20v2M13 17h2M21 17h2"/>'}
    return base + marks[op]

def letter(text):
    return (rect(3, 3, 18, 18) +
            f'<text x="12" y="16.5" text-anchor="middle" font-family="sans-serif" font-size="11" '
            f'font-weight="bold" fill="{INK}" stroke="none">{text}</text>')

def pin():
    return ('<path d="M9 3h6l-1 6 3 3H7l3-3z" class="t"/><path d="M12 12v9"/>')

def cloud_badge(mark):
    return ('<path d="M7 18a4 4 0 0 1-.5-8 6 6 0 0 1 11.3 1.2A3.5 3.5 0 0 1 17.5 18z" class="t"/>'
            + mark)

def alert(kind):
    if kind == "stop":
        return ('<path d="M8 2h8l6 6v8l-6 6H8l-6-6V8z" fill="#d9473f" stroke="#a8322b"/>'
                '<path d="M8 8l8 8M16 8l-8 8" stroke="#ffffff" stroke-width="2.2"/>')
    if kind == "warning":
        return ('<path d="M12 2.5L22 20.5H2z" fill="#f0b429" stroke="#b9861a"/>'
                '<path d="M12 9v5.5" stroke="#3a2a00" stroke-width="2.2"/>'
                '<circle cx="12" cy="17.6" r="0.9" fill="#3a2a00" stroke="#3a2a00"/>')
    if kind == "note":
        return ('<circle cx="12" cy="12" r="10" fill="' + INK + '" stroke="#2d68ae"/>'
                '<path d="M12 10.5v7" stroke="#ffffff" stroke-width="2.2"/>'
                '<circle cx="12" cy="6.8" r="0.9" fill="#ffffff" stroke="#ffffff"/>')
    return ('<circle cx="12" cy="12" r="10" fill="' + INK + '" stroke="#2d68ae"/>'
            '<path d="M9 9.2a3 3 0 1 1 4.2 2.8c-.8.4-1.2 1-1.2 1.9v.6" stroke="#ffffff" stroke-width="2"/>'
            '<circle cx="12" cy="17.6" r="0.9" fill="#ffffff" stroke="#ffffff"/>')

def folder():
    return '<path d="M3 6h6l2 2h10v11H3z" class="t"/>'

# name -> drawing (24-unit grid)
def speaker(extra=""):
    return ('<path d="M4 9h3l5-4v14l-5-4H4z" class="t"/>' + extra)

def waves():
    return '<path d="M15 9.5a3.5 3.5 0 0 1 0 5"/><path d="M17.5 7a7 7 0 0 1 0 10"/>'


DRAWINGS = {
    "read_out_loud_read_page": speaker(waves()) + '<path d="M19 3h3M19 5.5h3"/>',
    "read_out_loud_read_to_end": speaker(waves()) + '<path d="M20 16v5M18 19l2 2 2-2"/>',
    "read_out_loud_pause": speaker() + '<path d="M16 9v6M20 9v6"/>',
    "read_out_loud_resume": speaker() + '<path d="M15 8.5l6 3.5-6 3.5z"/>',
    "read_out_loud_rate_up": speaker() + '<path d="M18 9v6M15 12h6"/>',
    "read_out_loud_rate_down": speaker() + '<path d="M15 12h6"/>',
    "align_item_bottom": align("bottom"), "align_item_left": align("left"),
    "align_item_right": align("right"), "align_item_top": align("top"),
    "authselect_align_hori": align("hori"), "authselect_align_vert": align("vert"),
    "authselect_center_both": rect(5, 5, 14, 14) + '<path d="M12 3v18M3 12h18" stroke-dasharray="2 2"/>',
    "authselect_center_hori": align("hori"), "authselect_center_vert": align("vert"),
    "authselect_distribute_hori": distribute("hori"), "authselect_distribute_vert": distribute("vert"),
    "authselect_size_both": size("both"), "authselect_size_height": size("height"),
    "authselect_size_width": size("width"),
    "icon_crop": '<path d="M7 3v14h14M3 7h14v14"/>' + rect(9, 9, 6, 6),
    "close": close(), "collapse": chevron("down"), "expand": chevron("right"),
    "combine_all_files": page(3, 2, 10, 13, 3) + page(11, 9, 10, 13, 3),
    "copy": rect(8, 8, 12, 13) + '<path d="M5 16V4h11"/>',
    "customize_floating_toolbar": rect(3, 8, 18, 8) + '<circle cx="8" cy="12" r="1"/><circle cx="12" cy="12" r="1"/><circle cx="16" cy="12" r="1"/>',
    "cut": scissors(), "deselect_all": rect(4, 4, 16, 16, tint=False) + close().replace("M6 6l12 12M18 6L6 18", "M8 8l8 8M16 8l-8 8"),
    "full_screen_exit": '<path d="M8 3v5H3M21 8h-5V3M16 21v-5h5M3 16h5v5"/>',
    "full_screen_fit_page": rect(6, 3, 12, 18) + full_screen_corners(),
    "full_screen_fit_width_continuous": rect(3, 6, 18, 12) + '<path d="M5 12h14"/>' + chevron("left", 6, 12, 3) + chevron("right", 18, 12, 3),
    "full_screen_next_page": chevron("right", 12, 12, 8),
    "full_screen_previous_page": chevron("left", 12, 12, 8),
    "icon_alignment": align("left"), "icon_attachments": paperclip(), "icon_bookmarks": bookmark(),
    "icon_copy": rect(8, 8, 12, 13) + '<path d="M5 16V4h11"/>', "icon_cut": scissors(),
    "icon_delete": trash(), "icon_deselect_all": rect(4, 4, 16, 16, tint=False) + '<path d="M8 8l8 8M16 8l-8 8"/>',
    "icon_destinations": flag(), "icon_grid": grid(), "icon_hand": hand(),
    "icon_line_weights": line_weights(), "icon_loupe_view": magnifier('<circle cx="10" cy="10" r="3"/>'),
    "icon_next_view": arrow(4, 12, 20, 12), "icon_previous_view": arrow(20, 12, 4, 12),
    "icon_pages_advanced": pages_op("advanced"), "icon_pages_delete": pages_op("delete"),
    "icon_pages_duplicate": pages_op("duplicate"), "icon_pages_extract": pages_op("extract"),
    "icon_pages_insert": pages_op("insert"), "icon_pages_replace": pages_op("replace"),
    "icon_pages_rotateleft": pages_op("rotateleft"), "icon_pages_rotateright": pages_op("rotateright"),
    "icon_pages_swap": pages_op("swap"), "icon_paste": clipboard(), "icon_redo": undo(True),
    "icon_rotate_view_clockwise": curved(True), "icon_rotate_view_counterclockwise": curved(False),
    "icon_scroll_continuous": scroll_layout("continuous"),
    "icon_scroll_continuous_facing": scroll_layout("continuous_facing"),
    "icon_scroll_document_assembly": scroll_layout("assembly"),
    "icon_scroll_facing": scroll_layout("facing"), "icon_scroll_options": scroll_layout("options"),
    "icon_scroll_singe_page": scroll_layout("single"), "icon_select": pointer(),
    "icon_select_all": rect(4, 4, 16, 16) + '<path d="M8 12l3 3 5-6"/>',
    "icon_select_area": '<rect x="4" y="4" width="16" height="16" stroke-dasharray="3 2" class="t"/>',
    "icon_snap_to_grid": grid() + '<circle cx="15" cy="9" r="2" class="t"/>',
    "icon_thumbnails": small_pages(4), "icon_undo": undo(),
    "icon_view_guides": guides(), "icon_view_rulers": ruler(),
    "icon_zoom_dynamic": magnifier('<path d="M10 6.5v7M7.5 9l2.5-2.5L12.5 9M7.5 11l2.5 2.5 2.5-2.5"/>'),
    "icon_search": magnifier(lines(7, 8.5, 6, 2)),
    "icon_zoom_in": magnifier(plus(10, 10, 3)), "icon_zoom_out": magnifier(minus(10, 10, 3)),
    "image_copy": rect(8, 8, 12, 12) + '<path d="M5 15V4h11"/><path d="M9 18l3-4 2 2 2-3 3 5"/>',
    "image_save_all_as": rect(3, 3, 14, 12) + rect(7, 7, 14, 12) + arrow(14, 9, 14, 17, 3),
    "image_save_as": rect(3, 4, 18, 13) + arrow(12, 7, 12, 15, 3) + '<path d="M6 20h12"/>',
    "info": info(),
    "menu_continuous": scroll_layout("continuous"), "menu_continuousfacing": scroll_layout("continuous_facing"),
    "menu_facing": scroll_layout("facing"), "menu_singlepage": scroll_layout("single"),
    "new_from_file": page() + plus(12, 14, 3.5), "new_from_scan": rect(3, 12, 18, 8) + '<path d="M5 9l14-4"/><path d="M6 16h4"/>',
    "notification_next": chevron("right", 12, 12, 6),
    "panel_add": plus(12, 12, 7), "panel_attachments": paperclip(),
    "panel_attachments_new": paperclip() + plus(19, 19, 3),
    "panel_open_attachment": paperclip() + arrow(15, 19, 21, 13, 3),
    "panel_save_attachment": paperclip() + arrow(19, 13, 19, 21, 3),
    "panel_bookmarks": bookmark(), "panel_delete": trash(), "panel_destinations": flag(),
    "panel_enlarge_page": rect(4, 4, 16, 16) + plus(12, 12, 4),
    "panel_options": '<circle cx="6" cy="12" r="1.3" class="t"/><circle cx="12" cy="12" r="1.3" class="t"/><circle cx="18" cy="12" r="1.3" class="t"/>',
    "panel_pages": small_pages(4), "panel_reduce_page": rect(4, 4, 16, 16) + minus(12, 12, 4),
    "panel_set_destination": flag() + '<path d="M15 17l2.5 2.5 4-5"/>',
    "paste": clipboard(), "secureddocument_lock": lock(),
    "select_all": rect(4, 4, 16, 16) + '<path d="M8 12l3 3 5-6"/>',
    "toolbar_format_hidden": format_panel(False), "toolbar_format_shown": format_panel(True),
    "toolbar_panel_hidden": sidebar(False), "toolbar_panel_shown": sidebar(True),
    "toolbar_print": printer(), "toolbar_save": floppy(),
    "window_horizontal_split": split(False), "window_new": window(plus(12, 14, 3.5)),
    "window_switch": rect(3, 3, 13, 11) + rect(8, 10, 13, 11),
    "window_vertical_split": split(True),
    "bookmark_normal": bookmark(), "bookmarks": bookmark(),
    "alert_stop": alert("stop"), "alert_warning": alert("warning"),
    "alert_note": alert("note"), "alert_question": alert("question"),
    "file_list_pdf": page() + '<path d="M8 13h8M8 16h8M8 10h4"/>', "file_list_folder": folder(),
    "recent_pin": pin(), "recent_unpin": pin() + '<path d="M4 4l16 16"/>',
    "recent_file_dropbox": cloud_badge('<path d="M9 12l3 2 3-2"/>'),
    "recent_file_googledrive": cloud_badge('<path d="M9.5 14l2.5-4 2.5 4z"/>'),
    "recent_file_onedrive": cloud_badge('<path d="M9 14h6"/>'),
    "start_open": folder() + arrow(12, 18, 12, 11, 3),
    "start_create": page() + plus(12, 14, 3.5),
    "start_reduce": page() + arrow(12, 9, 12, 17, 3),
    "start_combine": rect(3, 4, 8, 11) + rect(13, 4, 8, 11) + arrow(7, 15, 12, 20, 3)
                     + arrow(17, 15, 12, 20, 3),
    "start_entry_close": close(),
    "file_list_txt": page() + lines(8, 10, 8, 4),
    "file_list_img": page() + '<circle cx="10" cy="11" r="1.5"/><path d="M7 18l3.5-4 2.5 2.5 1.5-1.5 2.5 3z"/>',
    "file_list_ppt": page() + rect(8, 10, 8, 6, False),
    "file_list_xls": page() + '<path d="M8 10h8v8h-8zM8 14h8M12 10v8"/>',
    "file_list_doc": page() + '<path d="M8 10l1.5 7 2.5-5 2.5 5 1.5-7"/>',
    "file_list_other": page(),
    "sort_ascent": chevron("up"), "sort_descent": chevron("down"),
}

SIZES = {"alert_stop": 32, "alert_warning": 32, "alert_note": 32, "alert_question": 32,
         "file_list_pdf": 32, "file_list_folder": 32, "start_open": 32, "start_create": 32,
         "start_reduce": 32, "start_combine": 32, "recent_pin": 16, "recent_unpin": 16,
         "recent_file_dropbox": 16, "recent_file_googledrive": 16, "recent_file_onedrive": 16,
         "start_entry_close": 16, "file_list_txt": 32, "file_list_img": 32, "file_list_ppt": 32,
         "file_list_xls": 32, "file_list_doc": 32, "file_list_other": 32, "sort_ascent": 16,
         "sort_descent": 16}

def svg(body, px):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{px}" height="{px}" viewBox="0 0 24 24">'
            f'<style>*{{fill:none;stroke:{INK};stroke-width:1.5;stroke-linecap:round;stroke-linejoin:round}}'
            f'.t{{fill:{TINT};fill-opacity:{TINT_OPACITY}}}</style>{body}</svg>\n')

def main(names, folder):
    missing = []
    for name in names:
        stem = name
        px = SIZES.get(name)
        for suffix in ("_16", "_32"):
            if name.endswith(suffix):
                stem, px = name[:-len(suffix)], int(suffix[1:])
        body = DRAWINGS.get(stem)
        if body is None:
            missing.append(name)
            continue
        with open(os.path.join(folder, name + ".svg"), "w") as out:
            out.write(svg(body, px or 24))
    return missing

if __name__ == "__main__":
    folder = sys.argv[1]
    names = [line.strip() for line in sys.stdin if line.strip()]
    left = main(names, folder)
    if left:
        print("no drawing for:", " ".join(left))
        sys.exit(1)
