#!/usr/bin/env python3
"""Writes the forms' layouts (resources/form_layout.h) as C++ data, read from
the Qt Designer files that the Qt forms are compiled from, so that a form made
of another system's controls has the same controls, places, texts, settings
and tab order without a second copy of them.

  ui_layout.py OUT.cpp FORM.ui...

A control of a class this does not know, or a file that is not a form, stops
the build with a message that names the file and the control.
"""
import os
import sys
import xml.etree.ElementTree as ET

SYSTEM_COLOR = 0xFFFFFFFF

# Designer classes and the kinds of form_layout.h. A label with no text holds a
# picture; the others map one to one.
KINDS = {
    "QPushButton": "Button",
    "QGroupBox": "GroupBox",
    "QLabel": "Label",
    "QSlider": "TrackBar",
    "QRadioButton": "RadioButton",
    "QCheckBox": "CheckBox",
    "QComboBox": "ComboBox",
    "QFrame": "Panel",
    "nupe::Bevel": "Bevel",
}
FORM_CLASSES = {"QDialog", "QWidget"}


class LayoutError(Exception):
    pass


def own_property(widget, name):
    for prop in widget.findall("property"):
        if prop.get("name") == name:
            return prop
    return None


def text_of(widget, name):
    prop = own_property(widget, name)
    if prop is None:
        return ""
    node = prop.find("string")
    return (node.text or "") if node is not None else ""


def flag_of(widget, name, default):
    prop = own_property(widget, name)
    if prop is None:
        return default
    node = prop.find("bool")
    if node is None:
        raise LayoutError(f"property {name} is not a bool")
    return node.text.strip() == "true"


def number_of(widget, name, default):
    prop = own_property(widget, name)
    if prop is None:
        return default
    node = prop.find("number")
    if node is None:
        raise LayoutError(f"property {name} is not a number")
    return int(node.text)


def geometry_of(widget):
    prop = own_property(widget, "geometry")
    if prop is None:
        raise LayoutError("has no geometry")
    rect = prop.find("rect")
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def palette_of(widget):
    """The active group's colours by role: Window, WindowText, Light, Dark."""
    colors = {}
    prop = own_property(widget, "palette")
    if prop is None:
        return colors
    active = prop.find("palette/active")
    if active is None:
        return colors
    for role in active.findall("colorrole"):
        color = role.find("brush/color")
        if color is None:
            continue
        r, g, b = (int(color.find(c).text) for c in ("red", "green", "blue"))
        colors[role.get("role")] = r | g << 8 | b << 16
    return colors


def cstring(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append(f"\\x{ord(ch):02x}")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def color(value):
    return f"0x{value:08X}u"


def read_form(path):
    root = ET.parse(path).getroot()
    form = root.find("widget")
    if root.tag != "ui" or form is None or form.get("class") not in FORM_CLASSES:
        raise LayoutError(f"{path}: not a Designer form")
    name = form.get("name")
    x, y, width, height = geometry_of(form)
    font = own_property(form, "font")
    family = ""
    points = 0
    if font is not None:
        family = font.findtext("font/family") or ""
        points = int(font.findtext("font/pointsize") or 0)
    face = palette_of(form).get("Window", SYSTEM_COLOR)

    controls = []

    def walk(widget, parent, inherited):
        for child in widget.findall("widget"):
            cls = child.get("class")
            cname = child.get("name")
            if cls not in KINDS:
                raise LayoutError(f"{path}: control {cname} is a {cls}, which has no kind")
            try:
                kind = KINDS[cls]
                caption = text_of(child, "title") if kind == "GroupBox" else text_of(child, "text")
                if kind == "Label" and not caption:
                    kind = "Picture"
                colors = dict(inherited)
                colors.update(palette_of(child))
                left, top, w, h = geometry_of(child)
                cursor = own_property(child, "cursor")
                tick = own_property(child, "tickPosition")
                entry = {
                    "Name": cname,
                    "Kind": kind,
                    "Parent": parent,
                    "Left": left, "Top": top, "Width": w, "Height": h,
                    "Caption": caption,
                    "Hint": text_of(child, "toolTip"),
                    "Enabled": flag_of(child, "enabled", True),
                    "Visible": flag_of(child, "visible", True),
                    "Checked": flag_of(child, "checked", False),
                    "Default": flag_of(child, "default", False),
                    "Minimum": number_of(child, "minimum", 0),
                    "Maximum": number_of(child, "maximum", 99 if kind == "TrackBar" else 0),
                    "PageStep": number_of(child, "pageStep", 10 if kind == "TrackBar" else 0),
                    "TickInterval": number_of(child, "tickInterval", 0),
                    "TicksOnTop": tick is not None and tick.findtext("enum", "").endswith("TicksAbove"),
                    "PointingHand": cursor is not None and
                                    cursor.findtext("cursorShape", "") == "PointingHandCursor",
                    "Face": colors.get("Window", SYSTEM_COLOR),
                    "Text": colors.get("WindowText", SYSTEM_COLOR),
                    "Light": colors.get("Light", SYSTEM_COLOR),
                    "Dark": colors.get("Dark", SYSTEM_COLOR),
                }
            except LayoutError as error:
                raise LayoutError(f"{path}: control {cname}: {error}") from None
            index = len(controls)
            controls.append(entry)
            walk(child, index, colors)

    walk(form, -1, {})
    names = [c["Name"] for c in controls]
    if len(set(names)) != len(names):
        raise LayoutError(f"{path}: two controls share a name")
    tab_order = []
    for stop in root.findall("tabstops/tabstop"):
        if stop.text not in names:
            raise LayoutError(f"{path}: tab stop {stop.text} names no control")
        tab_order.append(names.index(stop.text))
    return {
        "Name": name, "Caption": text_of(form, "windowTitle"), "Width": width, "Height": height,
        "FontFamily": family, "FontPointSize": points, "Face": face,
        "Controls": controls, "TabOrder": tab_order,
    }


def control_source(c):
    def b(v):
        return "true" if v else "false"
    return ("  {" + f"{cstring(c['Name'])}, ControlKind::{c['Kind']}, {c['Parent']}, "
            f"{c['Left']}, {c['Top']}, {c['Width']}, {c['Height']}, "
            f"{cstring(c['Caption'])}, {cstring(c['Hint'])}, "
            f"{b(c['Enabled'])}, {b(c['Visible'])}, {b(c['Checked'])}, {b(c['Default'])}, "
            f"{c['Minimum']}, {c['Maximum']}, {c['PageStep']}, {c['TickInterval']}, "
            f"{b(c['TicksOnTop'])}, {b(c['PointingHand'])}, "
            f"{color(c['Face'])}, {color(c['Text'])}, {color(c['Light'])}, {color(c['Dark'])}" + "},")


def source(forms, inputs):
    lines = ["// Generated by resources/ui_layout.py from "
             + ", ".join(os.path.basename(p) for p in inputs) + ". Do not edit.",
             '#include "resources/form_layout.h"', "", "namespace nupe::generated {", "",
             "namespace {"]
    for form in forms:
        n = form["Name"]
        lines.append(f"const ControlLayout k{n}Controls[] = {{")
        lines += [control_source(c) for c in form["Controls"]]
        lines.append("};")
        if form["TabOrder"]:
            lines.append(f"const int k{n}TabOrder[] = {{{', '.join(map(str, form['TabOrder']))}}};")
    lines += ["}  // namespace", "", "extern const FormLayout kFormLayouts[];",
              "extern const int kFormLayoutCount;", "const FormLayout kFormLayouts[] = {"]
    for form in forms:
        n = form["Name"]
        tab = f"k{n}TabOrder" if form["TabOrder"] else "{}"
        lines.append(f"  {{{cstring(n)}, {cstring(form['Caption'])}, {form['Width']}, {form['Height']}, "
                     f"{cstring(form['FontFamily'])}, {form['FontPointSize']}, {color(form['Face'])}, "
                     f"k{n}Controls, {tab}}},")
    lines += ["};", f"const int kFormLayoutCount = {len(forms)};", "", "}  // namespace nupe::generated", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, inputs = argv[1], argv[2:]
    try:
        forms = [read_form(path) for path in inputs]
    except (LayoutError, ET.ParseError, OSError) as error:
        print(f"ui_layout.py: {error}", file=sys.stderr)
        return 1
    with open(out, "w", encoding="utf-8") as f:
        f.write(source(forms, inputs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
