// The real report document on top of jsPDF, which is loaded only when the first report is made.
// The font and the logo come from the application's own origin.

import type { jsPDF } from 'jspdf';
import type { ReportDocument, Rgb } from './reportLayout';
import { PIE_FAILED_MESSAGE, type PiePainter } from './reportPie';

export const PDF_FONT_NAME = 'DejaVuSans';
export const PDF_FONT_FILE = 'DejaVuSans.ttf';
export const PDF_FONT_URL = '/DejaVuSans.ttf';

type JsPdfConstructor = typeof jsPDF;

let writer: Promise<JsPdfConstructor> | null = null;

/** The PDF writer, imported on first use; a failed import is tried again next time. */
export function loadPdfWriter(): Promise<JsPdfConstructor> {
  if (!writer) {
    writer = import('jspdf').then(
      (module) => module.jsPDF,
      (error: unknown) => {
        writer = null;
        throw error;
      },
    );
  }
  return writer;
}

// Slices keep String.fromCharCode's argument list far below the engine's limits.
const BASE64_SLICE = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  for (let at = 0; at < bytes.length; at += BASE64_SLICE) {
    binary += String.fromCharCode(...bytes.subarray(at, at + BASE64_SLICE));
  }
  return btoa(binary);
}

export function fontLoadFailedMessage(status: number): string {
  return `Nie udało się wczytać czcionki PDF (${status}).`;
}

/** The font file as base64, shared by every report of the page's life; emptied after a failure. */
let pdfFontCache: Promise<string> | null = null;

async function fetchFontBase64(): Promise<string> {
  const reply = await fetch(PDF_FONT_URL);
  if (!reply.ok) throw new Error(fontLoadFailedMessage(reply.status));
  return bytesToBase64(new Uint8Array(await reply.arrayBuffer()));
}

function cachedFontBase64(): Promise<string> {
  if (!pdfFontCache) {
    pdfFontCache = fetchFontBase64().catch((error: unknown) => {
      pdfFontCache = null;
      throw error;
    });
  }
  return pdfFontCache;
}

/** For tests: forget the font, as a new page life would. */
export function resetPdfFontCache(): void {
  pdfFontCache = null;
}

/**
 * Makes the document know the report font and sets it, normal, size 12. The face has every
 * Polish letter; bold text prints in this same regular face (one font in the file, not two
 * copies of it).
 */
export async function ensurePdfFont(doc: jsPDF): Promise<void> {
  if (!(PDF_FONT_NAME in doc.getFontList())) {
    const base64 = await cachedFontBase64();
    doc.addFileToVFS(PDF_FONT_FILE, base64);
    doc.addFont(PDF_FONT_FILE, PDF_FONT_NAME, 'normal');
  }
  doc.setFont(PDF_FONT_NAME, 'normal');
  doc.setFontSize(12);
}

/** A new A4 portrait document in points, in the report font. */
export async function createReportPdf(): Promise<jsPDF> {
  // The font comes while the writer loads; a failure shows where the font is awaited.
  cachedFontBase64().catch(() => undefined);
  const JsPdf = await loadPdfWriter();
  const doc = new JsPdf({ unit: 'pt', format: 'a4', orientation: 'portrait' });
  await ensurePdfFont(doc);
  return doc;
}

// The writer cuts a text off at the first control character (a tab in an imported
// description would hide the rest of it), so each one prints as a space.
const CONTROL_CHARACTERS = /\p{Cc}/gu;

function printable(text: string): string {
  return text.replace(CONTROL_CHARACTERS, ' ');
}

interface PendingText {
  style: 'normal' | 'bold';
  size: number;
  x: number;
  y: number;
  lines: readonly string[];
  align: 'left' | 'right';
}

/**
 * The drawing calls of a report on a jsPDF document that already knows the report font.
 *
 * Each call to the writer's text costs far more than the letters it prints, so a page's texts
 * are kept until the page is done and then written a column at a time: single lines of one
 * column, style and size whose baselines are evenly spaced become one multi-line text with
 * that spacing. The page looks the same, as no report draws a shape over text.
 */
export class JsPdfReportDocument implements ReportDocument {
  private pending: PendingText[] = [];
  /** Wrapped texts by size, width and text: tags and common descriptions come back often. */
  private wrapped = new Map<string, string[]>();
  private style: 'normal' | 'bold' = 'normal';
  private size = 12;
  /** The fill colour set on this page, so a run of bands sets it once. */
  private fill: string | null = null;

  constructor(readonly pdf: jsPDF) {}

  newPage(): void {
    this.writePendingTexts();
    this.pdf.addPage();
    this.fill = null;
    this.setFontStyle('normal');
    this.setFontSize(12);
  }
  setFontStyle(style: 'normal' | 'bold'): void {
    // Bold prints in the regular face.
    this.style = style;
  }
  setFontSize(size: number): void {
    this.size = size;
    this.pdf.setFontSize(size);
  }
  setFillColor([r, g, b]: Rgb): void {
    const fill = `${r},${g},${b}`;
    if (fill === this.fill) return;
    this.fill = fill;
    this.pdf.setFillColor(r, g, b);
  }
  setDrawColor([r, g, b]: Rgb): void {
    this.pdf.setDrawColor(r, g, b);
  }
  setLineWidth(width: number): void {
    this.pdf.setLineWidth(width);
  }
  fillRect(x: number, y: number, width: number, height: number): void {
    this.pdf.rect(x, y, width, height, 'F');
  }
  line(x1: number, y1: number, x2: number, y2: number): void {
    this.pdf.line(x1, y1, x2, y2);
  }
  text(text: string | readonly string[], x: number, y: number, align: 'left' | 'right' = 'left'): void {
    const lines = (typeof text === 'string' ? [text] : text).map(printable);
    this.pending.push({ style: this.style, size: this.size, x, y, lines, align });
  }
  wrap(text: string, width: number): string[] {
    const key = `${this.size}|${width}|${text}`;
    let lines = this.wrapped.get(key);
    if (lines === undefined) {
      // Line breaks still start new lines; other control characters print as spaces.
      lines = text.split('\n').flatMap((paragraph) => this.pdf.splitTextToSize(printable(paragraph), width) as string[]);
      this.wrapped.set(key, lines);
    }
    return lines;
  }
  image(pngDataUrl: string, x: number, y: number, width: number, height: number): void {
    // Stored deflated: kept raw, one pie page adds megabytes to the file.
    this.pdf.addImage(pngDataUrl, 'PNG', x, y, width, height, undefined, 'FAST');
  }

  /** The finished document. */
  output(): ArrayBuffer {
    this.writePendingTexts();
    return this.pdf.output('arraybuffer');
  }

  private writePendingTexts(): void {
    const pending = this.pending;
    if (pending.length === 0) return;
    this.pending = [];
    const columns = new Map<string, PendingText[]>();
    for (const text of pending) {
      if (text.align !== 'left' || text.lines.length !== 1) {
        this.write(text.size, text.lines, text.x, text.y, text.align);
        continue;
      }
      const key = `${text.style}|${text.size}|${text.x}`;
      const column = columns.get(key);
      if (column) column.push(text);
      else columns.set(key, [text]);
    }
    for (const column of columns.values()) {
      column.sort((a, b) => a.y - b.y);
      for (const run of evenlySpacedRuns(column)) {
        const first = run[0];
        const lineHeightFactor = run.length > 1 ? (run[1].y - first.y) / first.size : undefined;
        this.write(first.size, run.map((t) => t.lines[0]), first.x, first.y, 'left', lineHeightFactor);
      }
    }
    this.pdf.setFontSize(this.size);
    // The writer may set the fill colour for text.
    this.fill = null;
  }

  private write(
    size: number,
    lines: readonly string[],
    x: number,
    y: number,
    align: 'left' | 'right',
    lineHeightFactor?: number,
  ): void {
    this.pdf.setFontSize(size);
    const options = lineHeightFactor === undefined ? { align } : { align, lineHeightFactor };
    this.pdf.text(lines.length === 1 ? lines[0] : [...lines], x, y, options);
  }
}

/** Splits texts sorted by baseline into runs whose baselines are evenly spaced. */
export function evenlySpacedRuns<T extends { y: number }>(sorted: readonly T[]): T[][] {
  const runs: T[][] = [];
  let run: T[] = [];
  for (const item of sorted) {
    const last = run[run.length - 1];
    if (last === undefined) {
      run.push(item);
      continue;
    }
    const step = item.y - last.y;
    const runStep = run.length > 1 ? run[1].y - run[0].y : step;
    if (step > 1e-6 && Math.abs(step - runStep) < 1e-6) {
      run.push(item);
    } else {
      runs.push(run);
      run = [item];
    }
  }
  if (run.length > 0) runs.push(run);
  return runs;
}

/**
 * A picture of the application's own origin as a data URL. An address elsewhere is refused:
 * the report fetches nothing from outside.
 */
export async function loadImageAsDataUrl(address: string): Promise<string> {
  if (address.startsWith('data:')) return address;
  const url = new URL(address, window.location.href);
  if (url.origin !== window.location.origin) throw new Error(`Not of this origin: ${url.origin}`);
  const reply = await fetch(url);
  if (!reply.ok) throw new Error(`Picture not loaded (${reply.status})`);
  const blob = await reply.blob();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('Picture not read'));
    reader.readAsDataURL(blob);
  });
}

/** Pies painted on an off-screen canvas; the outline in the slice colour closes hairline gaps. */
export const canvasPiePainter: PiePainter = (slices, side, radius) => {
  const canvas = document.createElement('canvas');
  canvas.width = side;
  canvas.height = side;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(PIE_FAILED_MESSAGE);
  const centre = side / 2;
  context.lineWidth = 4;
  for (const slice of slices) {
    context.beginPath();
    context.moveTo(centre, centre);
    context.arc(centre, centre, radius, slice.start, slice.end);
    context.closePath();
    context.fillStyle = slice.color;
    context.fill();
    context.strokeStyle = slice.color;
    context.stroke();
  }
  return canvas.toDataURL('image/png');
};
