import { describe, expect, it } from 'vitest';
import type { ReportRow } from './reportContent';
import { drawReportHeader, drawReportTable, type ReportCursor } from './reportLayout';
import { RecordingDocument } from './recordingDocument';

function row(description: string, over: Partial<ReportRow> = {}): ReportRow {
  return { date: '2026-03-01', type: 'Wydatek', description, tag: 'Dom', amount: '-1.00 zł', ...over };
}

function lines(n: number): string {
  return Array.from({ length: n }, (_, i) => `linia ${i + 1}`).join('\n');
}

function draw(rows: ReportRow[], y: number, title = 'Wpisy historii') {
  const doc = new RecordingDocument();
  const cursor: ReportCursor = { y };
  drawReportTable(doc, cursor, { title, rows });
  return { doc, cursor };
}

/** Row bands as [page, top, height]. */
function bands(doc: RecordingDocument) {
  return doc
    .rects()
    .filter((r) => r.fill.join() === '247,246,249')
    .map((r) => [r.page, +r.y.toFixed(2), r.height]);
}

describe('report header', () => {
  it('places logo, name, period, time and rule, and leaves the cursor at 130', () => {
    const doc = new RecordingDocument();
    const cursor = { y: 0 };
    drawReportHeader(doc, cursor, 'luty 2028', '17.12.2026, 09:30:00', 'data:image/png;base64,AA==');
    expect(doc.calls).toEqual([
      { op: 'image', page: 1, data: 'data:image/png;base64,AA==', x: 40, y: 32, width: 56, height: 56 },
      { op: 'text', page: 1, text: 'Kestavo', x: 120, y: 56, style: 'bold', size: 24, align: 'left' },
      { op: 'text', page: 1, text: 'Raport: luty 2028', x: 120, y: 76, style: 'normal', size: 12, align: 'left' },
      { op: 'text', page: 1, text: 'Wygenerowano: 17.12.2026, 09:30:00', x: 120, y: 92, style: 'normal', size: 12, align: 'left' },
      { op: 'line', page: 1, x1: 40, y1: 108, x2: 555, y2: 108, color: [120, 86, 246], width: 1.2 },
    ]);
    expect(cursor.y).toBe(130);

    const noLogo = new RecordingDocument();
    drawReportHeader(noLogo, { y: 0 }, 'luty 2028', 'teraz', null);
    expect(noLogo.calls.some((c) => c.op === 'image')).toBe(false);
  });
});

describe('report table', () => {
  it('draws title, head band, columns and rows with bands on every other row', () => {
    const { doc, cursor } = draw([row('jedna'), row(lines(3), { tag: 'Dom\nRachunki' }), row('')], 130);
    const title = doc.find('Wpisy historii')!;
    expect([title.x, title.y, title.style, title.size]).toEqual([40, 130, 'bold', 15]);
    const head = doc.rects()[0];
    expect([head.x, head.y, +head.width.toFixed(2), head.height, head.fill]).toEqual([40, 141, 515.28, 17, [239, 237, 244]]);
    const heads = ['Data', 'Rodzaj', 'Opis', 'Kategoria', 'Kwota'].map((h) => doc.find(h)!);
    expect(heads.map((h) => [+h.x.toFixed(2), h.y, h.style, h.size])).toEqual([
      [44, 152, 'bold', 9],
      [108, 152, 'bold', 9],
      [166, 152, 'bold', 9],
      [393.28, 152, 'bold', 9],
      [477.28, 152, 'bold', 9],
    ]);
    // One line: 18 pt; three lines: 10 × 3 + 6 = 36 pt; an empty description prints "-".
    const amounts = doc.texts().filter((t) => t.text === '-1.00 zł');
    expect(amounts.map((t) => [t.y, t.size, t.style, +t.x.toFixed(2)])).toEqual([
      [166, 8, 'normal', 477.28],
      [184, 8, 'normal', 477.28],
      [220, 8, 'normal', 477.28],
    ]);
    expect(bands(doc)).toEqual([
      [1, 156, 18],
      [1, 210, 18],
    ]);
    expect(doc.texts().find((t) => t.y === 184 && t.x === 166)!.text).toEqual(['linia 1', 'linia 2', 'linia 3']);
    expect(doc.texts().find((t) => t.y === 220 && t.x === 166)!.text).toEqual(['-']);
    expect(cursor.y).toBe(220 + 18 + 18);
  });

  it('draws nothing for a table without rows', () => {
    const { doc, cursor } = draw([], 500);
    expect([doc.calls, cursor.y]).toEqual([[], 500]);
  });

  it.each([
    [751.89, 1, 751.89],
    [751.9, 2, 48],
  ])('a table whose title comes at %s starts on page %s at %s', (y, page, titleY) => {
    const { doc } = draw([row('a')], y);
    const title = doc.find('Wpisy historii')!;
    expect([title.page, title.y]).toEqual([page, titleY]);
  });

  it('moves a row that does not fit to a new page under the continued title, counting rows on', () => {
    // Title at 700, head at 722, rows from 736: 736 + 18 × 3 = 790, the fourth row (36 pt) would end at 826.
    const rows = [row('r0'), row('r1'), row('r2'), row(lines(3)), row('r4')];
    const { doc, cursor } = draw(rows, 700);
    expect(doc.texts().filter((t) => t.size === 15).map((t) => [t.page, t.text, t.y])).toEqual([
      [1, 'Wpisy historii', 700],
      [2, 'Wpisy historii (ciag dalszy)', 48],
    ]);
    // A fresh head band under the continued title.
    expect(doc.rects().filter((r) => r.height === 17).map((r) => [r.page, r.y])).toEqual([
      [1, 711],
      [2, 59],
    ]);
    expect(doc.find('Data')!.page).toBe(1);
    expect(doc.texts().filter((t) => t.text === 'Data').map((t) => t.page)).toEqual([1, 2]);
    // Rows 0 and 2 banded on page 1, row 4 (not row 3) on page 2.
    expect(bands(doc)).toEqual([
      [1, 726, 18],
      [1, 762, 18],
      [2, 110, 18],
    ]);
    expect(doc.find('linia 1')).toMatchObject({ page: 2, y: 84 });
    expect(cursor.y).toBe(84 + 36 + 18 + 18);
  });

  it('splits a row taller than a page, drawing the lines that fit and the rest on the next pages', () => {
    // Rows start at 136, where a part may hold floor((803.89 - 136 - 6) / 10) = 66 lines; a
    // fresh page under the continued title (from 84) holds 71.
    const { doc, cursor } = draw([row(lines(150), { tag: lines(2) }), row('po')], 100);
    const descriptionParts = doc.texts().filter((t) => t.x === 166 && t.size === 8);
    expect(descriptionParts.map((t) => [t.page, t.y, t.text.length, t.text[0]])).toEqual([
      [1, 136, 66, 'linia 1'],
      [2, 84, 71, 'linia 67'],
      [3, 84, 13, 'linia 138'],
      [3, 220, 1, 'po'],
    ]);
    expect(bands(doc)).toEqual([
      [1, 126, 666],
      [2, 74, 716],
      [3, 74, 136],
    ]);
    // Every part stays above the bottom limit.
    for (const [, top, height] of bands(doc)) expect(top + 10 + height).toBeLessThanOrEqual(803.89);
    // Date and amount once, on the first part; the tag's two lines there too.
    expect(doc.texts().filter((t) => t.text === '-1.00 zł').map((t) => [t.page, t.y])).toEqual([
      [1, 136],
      [3, 220],
    ]);
    const tagCells = doc.texts().filter((t) => t.size === 8 && Math.abs(t.x - 393.28) < 1e-9);
    expect(tagCells.map((t) => [t.page, t.text])).toEqual([
      [1, ['linia 1', 'linia 2']],
      [3, ['Dom']],
    ]);
    expect(doc.texts().filter((t) => t.size === 15).map((t) => [t.page, t.text])).toEqual([
      [1, 'Wpisy historii'],
      [2, 'Wpisy historii (ciag dalszy)'],
      [3, 'Wpisy historii (ciag dalszy)'],
    ]);
    expect(doc.find('po')).toMatchObject({ page: 3, y: 84 + 136 });
    expect(cursor.y).toBe(84 + 136 + 18 + 18);
  });
});
