// A report document for tests: it records every drawing call with the page and font it was
// made on, and wraps text only at line breaks, so a test decides how many lines a cell has.

import type { ReportDocument, Rgb } from './reportLayout';

export type RecordedCall =
  | { op: 'text'; page: number; text: string | readonly string[]; x: number; y: number; style: string; size: number; align: string }
  | { op: 'fillRect'; page: number; x: number; y: number; width: number; height: number; fill: Rgb }
  | { op: 'line'; page: number; x1: number; y1: number; x2: number; y2: number; color: Rgb; width: number }
  | { op: 'image'; page: number; data: string; x: number; y: number; width: number; height: number };

export class RecordingDocument implements ReportDocument {
  page = 1;
  calls: RecordedCall[] = [];
  private style = 'normal';
  private size = 12;
  private fill: Rgb = [0, 0, 0];
  private draw: Rgb = [0, 0, 0];
  private lineWidth = 1;

  newPage(): void {
    this.page += 1;
    this.style = 'normal';
    this.size = 12;
  }
  setFontStyle(style: 'normal' | 'bold'): void {
    this.style = style;
  }
  setFontSize(size: number): void {
    this.size = size;
  }
  setFillColor(rgb: Rgb): void {
    this.fill = rgb;
  }
  setDrawColor(rgb: Rgb): void {
    this.draw = rgb;
  }
  setLineWidth(width: number): void {
    this.lineWidth = width;
  }
  fillRect(x: number, y: number, width: number, height: number): void {
    this.calls.push({ op: 'fillRect', page: this.page, x, y, width, height, fill: this.fill });
  }
  line(x1: number, y1: number, x2: number, y2: number): void {
    this.calls.push({ op: 'line', page: this.page, x1, y1, x2, y2, color: this.draw, width: this.lineWidth });
  }
  text(text: string | readonly string[], x: number, y: number, align: 'left' | 'right' = 'left'): void {
    this.calls.push({ op: 'text', page: this.page, text, x, y, style: this.style, size: this.size, align });
  }
  wrap(text: string): string[] {
    return text.split('\n');
  }
  image(data: string, x: number, y: number, width: number, height: number): void {
    this.calls.push({ op: 'image', page: this.page, data, x, y, width, height });
  }

  texts(): Extract<RecordedCall, { op: 'text' }>[] {
    return this.calls.filter((c): c is Extract<RecordedCall, { op: 'text' }> => c.op === 'text');
  }
  rects(): Extract<RecordedCall, { op: 'fillRect' }>[] {
    return this.calls.filter((c): c is Extract<RecordedCall, { op: 'fillRect' }> => c.op === 'fillRect');
  }
  /** The text call that printed exactly this (a one-line text, or the first of several lines). */
  find(text: string): Extract<RecordedCall, { op: 'text' }> | undefined {
    return this.texts().find((c) => (typeof c.text === 'string' ? c.text : c.text[0]) === text);
  }
}
