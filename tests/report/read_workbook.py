#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a workbook back the way another program would, and prints what it found as JSON.

Cells, frozen panes, filters and conditional formats come from openpyxl; the charts from openpyxl where it
reads them, and from the chart XML inside the .xlsx where it does not (the labels of single points).
"""

import datetime
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}


def cell_of(cell):
    value = cell.value
    if isinstance(value, datetime.datetime):
        return ["d", value.isoformat(timespec="minutes"), cell.number_format]
    if isinstance(value, bool):
        return ["b", value, cell.number_format]
    if isinstance(value, (int, float)):
        return ["n", value, cell.number_format]
    return [cell.data_type, value, cell.number_format]


def worksheet_of(sheet):
    rules = []
    for cf_range, cf_rules in sheet.conditional_formatting._cf_rules.items():
        for rule in cf_rules:
            dxf = rule.dxf
            rules.append({
                "range": str(cf_range.sqref),
                "type": rule.type,
                "formula": list(rule.formula or []),
                "font": dxf.font.color.rgb if dxf and dxf.font and dxf.font.color else None,
                "fill": dxf.fill.bgColor.rgb if dxf and dxf.fill and dxf.fill.bgColor else None,
            })
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                cells[cell.coordinate] = cell_of(cell)
    return {
        "freeze": sheet.freeze_panes,
        "filter": sheet.auto_filter.ref,
        "orientation": sheet.page_setup.orientation,
        # fitToWidth left out means 1 page wide.
        "fit_width": (sheet.page_setup.fitToWidth or 1) if sheet.sheet_properties.pageSetUpPr is not None
        and sheet.sheet_properties.pageSetUpPr.fitToPage else None,
        "title_rows": sheet.print_title_rows,
        "conditional": rules,
        "cells": cells,
    }


def rels_of(archive, part):
    folder, name = posixpath.split(part)
    path = posixpath.join(folder, "_rels", name + ".rels")
    root = ET.fromstring(archive.read(path))
    return {r.get("Id"): posixpath.normpath(posixpath.join(folder, r.get("Target")))
            for r in root.findall("rel:Relationship", NS)}


def chart_parts(archive):
    """The chart XML part shown on each chart sheet, by sheet name."""
    workbook = ET.fromstring(archive.read("xl/workbook.xml"))
    targets = rels_of(archive, "xl/workbook.xml")
    parts = {}
    for sheet in workbook.find("m:sheets", NS):
        part = targets[sheet.get("{%s}id" % NS["r"])]
        if "/chartsheets/" not in part:
            continue
        drawing = next(iter(rels_of(archive, part).values()))
        parts[sheet.get("name")] = next(iter(rels_of(archive, drawing).values()))
    return parts


def labels_of(chart_xml):
    """The custom label texts of each series, as [series, point, text]."""
    labels = []
    for number, series in enumerate(chart_xml.iter("{%s}ser" % NS["c"])):
        for label in series.findall("c:dLbls/c:dLbl", NS):
            text = "".join(t.text or "" for t in label.iter("{%s}t" % NS["a"]))
            labels.append([number, int(label.find("c:idx", NS).get("val")), text])
    return labels


def ref_of(data_source):
    if data_source is None:
        return None
    ref = getattr(data_source, "strRef", None) or getattr(data_source, "numRef", None)
    return ref.f if ref is not None else None


def resolve(book, ref):
    """The cells a chart's reference names ('Sheet'!$C$3:$C$6), as the values they hold."""
    if ref is None:
        return None
    sheet, _, cells = ref.rpartition("!")
    if sheet.startswith("'"):
        sheet = sheet[1:-1].replace("''", "'")
    cells = cells.replace("$", "")
    found = book[sheet][cells]
    if not isinstance(found, tuple):
        return found.value
    return [row[0].value for row in found]


def chart_of(chart, chart_xml, book):
    orientation = chart_xml.find(".//c:valAx/c:scaling/c:orientation", NS)
    return {
        "type": type(chart).__name__,
        "title": chart.title.tx.strRef.f if chart.title and chart.title.tx and chart.title.tx.strRef else None,
        "orientation": chart.y_axis.scaling.orientation,
        "orientation_xml": orientation.get("val") if orientation is not None else None,
        "min": chart.y_axis.scaling.min,
        "x_axis_crosses": chart.x_axis.crosses,
        "blanks": chart.display_blanks,
        "series": [{
            "name": s.tx.strRef.f if s.tx and s.tx.strRef else None,
            "categories": ref_of(s.cat),
            "values": ref_of(s.val),
            "name_text": resolve(book, s.tx.strRef.f) if s.tx and s.tx.strRef else None,
            "value_cells": resolve(book, ref_of(s.val)),
        } for s in chart.series],
        "labels": labels_of(chart_xml),
    }


def main(path):
    book = openpyxl.load_workbook(path)
    result = {
        "sheets": book.sheetnames,
        "worksheets": {sheet.title: worksheet_of(sheet) for sheet in book.worksheets},
        "charts": {},
    }
    with zipfile.ZipFile(path) as archive:
        parts = chart_parts(archive)
        for sheet in book.chartsheets:
            chart_xml = ET.fromstring(archive.read(parts[sheet.title]))
            result["charts"][sheet.title] = [chart_of(chart, chart_xml, book) for chart in sheet._charts]
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
