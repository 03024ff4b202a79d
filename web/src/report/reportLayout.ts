// Where a PDF report puts things: the header, titled tables and their page breaks, on an A4
// page measured in points with a cursor running down from the top edge (text on its baseline).
// The drawing calls go to a small document interface, so the geometry is checked without a
// real PDF writer.

import type { ReportRow, ReportTable } from './reportContent';

export const PAGE_WIDTH = 595.28;
export const PAGE_HEIGHT = 841.89;
export const MARGIN = 40;
export const TABLE_WIDTH = PAGE_WIDTH - 2 * MARGIN;
/** A table whose title would come below this starts on a new page. */
export const TABLE_START_LIMIT = PAGE_HEIGHT - 90;
/** No row reaches below this. */
export const ROW_BOTTOM_LIMIT = PAGE_HEIGHT - 38;
/** Cursor at the top of every new page. */
export const PAGE_TOP = 48;
export const CONTINUED_SUFFIX = ' (ciag dalszy)';

const HEADER_RULE_COLOR: Rgb = [120, 86, 246];
const HEAD_BAND_COLOR: Rgb = [239, 237, 244];
const ROW_BAND_COLOR: Rgb = [247, 246, 249];
const ROW_FONT_SIZE = 8;
/** Each wrapped line adds this much to a row's height. */
const ROW_LINE_STEP = 10;
const ROW_PADDING = 6;
const MIN_ROW_HEIGHT = 18;

export type Rgb = readonly [number, number, number];

/** The drawing calls a report makes; the real one sits on the PDF writer. */
export interface ReportDocument {
  /** A new page, already in the report's font, normal, size 12. */
  newPage(): void;
  setFontStyle(style: 'normal' | 'bold'): void;
  setFontSize(size: number): void;
  setFillColor(rgb: Rgb): void;
  setDrawColor(rgb: Rgb): void;
  setLineWidth(width: number): void;
  fillRect(x: number, y: number, width: number, height: number): void;
  line(x1: number, y1: number, x2: number, y2: number): void;
  /** Left-aligned at x (right-aligned: ending at x); several lines follow at the default line height. */
  text(text: string | readonly string[], x: number, y: number, align?: 'left' | 'right'): void;
  /** The text wrapped to the width at the current font size. */
  wrap(text: string, width: number): string[];
  image(pngDataUrl: string, x: number, y: number, width: number, height: number): void;
}

interface Column {
  head: string;
  x: number;
  wrapWidth?: number;
  cell: keyof ReportRow;
}

const DESCRIPTION_WIDTH = TABLE_WIDTH - 288;

export const REPORT_COLUMNS: readonly Column[] = [
  { head: 'Data', x: 44, cell: 'date' },
  { head: 'Rodzaj', x: 108, cell: 'type' },
  { head: 'Opis', x: 166, wrapWidth: DESCRIPTION_WIDTH - 8, cell: 'description' },
  { head: 'Kategoria', x: 166 + DESCRIPTION_WIDTH, wrapWidth: 76, cell: 'tag' },
  { head: 'Kwota', x: 166 + DESCRIPTION_WIDTH + 84, cell: 'amount' },
];

const [DATE_COLUMN, TYPE_COLUMN, DESCRIPTION_COLUMN, TAG_COLUMN, AMOUNT_COLUMN] = REPORT_COLUMNS;

/** The vertical position shared by the drawing steps of one report. */
export interface ReportCursor {
  y: number;
}

/** Logo, product name, period and time of making, and the rule under them. */
export function drawReportHeader(
  doc: ReportDocument,
  cursor: ReportCursor,
  label: string,
  generatedAt: string,
  logo: string | null,
): void {
  cursor.y = 56;
  if (logo !== null) {
    try {
      doc.image(logo, MARGIN, 32, 56, 56);
    } catch {
      // A logo the writer cannot read leaves the header without a picture.
    }
  }
  doc.setFontStyle('bold');
  doc.setFontSize(24);
  doc.text('Kestavo', 120, 56);
  doc.setFontStyle('normal');
  doc.setFontSize(12);
  doc.text(`Raport: ${label}`, 120, 76);
  doc.text(`Wygenerowano: ${generatedAt}`, 120, 92);
  doc.setDrawColor(HEADER_RULE_COLOR);
  doc.setLineWidth(1.2);
  doc.line(MARGIN, 108, 555, 108);
  cursor.y = 130;
}

export function drawReportTableHeader(doc: ReportDocument, cursor: ReportCursor, title: string, continued: boolean): void {
  doc.setFontStyle('bold');
  doc.setFontSize(15);
  doc.text(continued ? title + CONTINUED_SUFFIX : title, MARGIN, cursor.y);
  cursor.y += 22;
  doc.setFontSize(9);
  doc.setFillColor(HEAD_BAND_COLOR);
  doc.fillRect(MARGIN, cursor.y - 11, TABLE_WIDTH, 17);
  for (const column of REPORT_COLUMNS) doc.text(column.head, column.x, cursor.y);
  cursor.y += 14;
  doc.setFontStyle('normal');
  doc.setFontSize(ROW_FONT_SIZE);
}

function rowHeight(lines: number): number {
  return Math.max(MIN_ROW_HEIGHT, ROW_LINE_STEP * lines + ROW_PADDING);
}

/** How many wrapped lines a row part may hold between the cursor and the bottom limit. */
function linesThatFit(y: number): number {
  const space = ROW_BOTTOM_LIMIT - y;
  return space >= MIN_ROW_HEIGHT ? Math.floor((space - ROW_PADDING) / ROW_LINE_STEP) : 0;
}

/** Tallest row that fits on a fresh page under a continued table's header. */
const FRESH_PAGE_LINES = Math.floor((ROW_BOTTOM_LIMIT - (PAGE_TOP + 36) - ROW_PADDING) / ROW_LINE_STEP);

/**
 * A titled table at the cursor. A row that does not fit above the bottom limit moves to a new
 * page under the title marked " (ciag dalszy)"; a row too tall for any page is split there,
 * its lines continuing on the next page with the band drawn on each part.
 */
export function drawReportTable(doc: ReportDocument, cursor: ReportCursor, table: ReportTable): void {
  if (table.rows.length === 0) return;
  const continueOnNewPage = () => {
    doc.newPage();
    cursor.y = PAGE_TOP;
    drawReportTableHeader(doc, cursor, table.title, true);
  };

  if (cursor.y > TABLE_START_LIMIT) {
    doc.newPage();
    cursor.y = PAGE_TOP;
  }
  drawReportTableHeader(doc, cursor, table.title, false);

  table.rows.forEach((row, index) => {
    let description = doc.wrap(row.description || '-', DESCRIPTION_COLUMN.wrapWidth!);
    let tag = doc.wrap(row.tag || '-', TAG_COLUMN.wrapWidth!);
    const lines = Math.max(description.length, tag.length, 1);
    if (cursor.y + rowHeight(lines) > ROW_BOTTOM_LIMIT && lines <= FRESH_PAGE_LINES) continueOnNewPage();

    let first = true;
    for (;;) {
      const left = Math.max(description.length, tag.length, 1);
      let fit = linesThatFit(cursor.y);
      if (fit === 0) {
        continueOnNewPage();
        fit = linesThatFit(cursor.y);
      }
      const take = Math.min(left, fit);
      const height = rowHeight(take);
      if (index % 2 === 0) {
        doc.setFillColor(ROW_BAND_COLOR);
        doc.fillRect(MARGIN, cursor.y - 10, TABLE_WIDTH, height);
      }
      if (first) {
        doc.text(row.date, DATE_COLUMN.x, cursor.y);
        doc.text(row.type, TYPE_COLUMN.x, cursor.y);
      }
      if (description.length > 0) doc.text(description.slice(0, take), DESCRIPTION_COLUMN.x, cursor.y);
      if (tag.length > 0) doc.text(tag.slice(0, take), TAG_COLUMN.x, cursor.y);
      if (first) doc.text(row.amount, AMOUNT_COLUMN.x, cursor.y);
      cursor.y += height;
      description = description.slice(take);
      tag = tag.slice(take);
      first = false;
      if (take >= left) break;
      continueOnNewPage();
    }
  });
  cursor.y += 18;
}
