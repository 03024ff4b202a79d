import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import {
  drawReportPiePage,
  pieItemsByTag,
  pieSlices,
  reportPieCharts,
  shownPieItems,
  type PiePainter,
  type PieSlice,
  type ReportPieChart,
} from './reportPie';
import { RecordingDocument } from './recordingDocument';

let nextId = 1;
function entry(over: Partial<Entry>): Entry {
  return { id: nextId++, amount: 0, date: '2026-03-01', type: 'expense', ...over };
}

const tags = [
  { name: 'Dom', color: '#aa0000' },
  { name: 'Rachunki', color: '#00bb00' },
];

describe('pie items', () => {
  it('give every tag of an entry its whole value and leave transfers and empty values out', () => {
    const entries = [
      entry({ amount: 100, tags: ['dom', 'Rachunki'] }),
      entry({ amount: 40, tags: ['Kino'] }),
      entry({ amount: 500, linkedTransferId: 't' }),
      entry({ amount: 60 }),
      entry({ amount: 0, tags: ['Dom'] }),
      entry({ amount: Number.NaN, tags: ['Dom'] }),
      entry({ amount: '15' as unknown as number, tag: 'Kino' }),
      entry({ amount: 1000, type: 'income', tags: ['Dom'] }),
    ];
    expect(pieItemsByTag(entries, tags, 'expense')).toEqual([
      { name: 'Dom', amount: 100, color: '#aa0000' },
      { name: 'Rachunki', amount: 100, color: '#00bb00' },
      { name: 'Bez taga', amount: 60, color: '#858b96' },
      { name: 'Kino', amount: 55, color: '#858b96' },
    ]);
    expect(pieItemsByTag([entry({ type: 'income', amount: 5000, netAmount: 4000.004 })], tags, 'income')).toEqual([
      { name: 'Bez taga', amount: 4000.004, color: '#858b96' },
    ]);
  });

  it('chart incomes, expenses and (with taxes) gross by rate, dropping empty charts', () => {
    const gross = new Map([
      [8, 500],
      [23, 2000],
    ]);
    const expensesOnly = [entry({ amount: 10 })];
    expect(reportPieCharts(expensesOnly, tags, gross, true).map((c) => c.title)).toEqual([
      'Wydatki według kategorii',
      'Podatek według stawki',
    ]);
    expect(reportPieCharts(expensesOnly, tags, gross, false).map((c) => c.title)).toEqual(['Wydatki według kategorii']);
    expect(reportPieCharts(expensesOnly, tags, gross, true)[1].items).toEqual([
      { name: '23%', amount: 2000, color: '#8f74cb' },
      { name: '8%', amount: 500, color: '#8f74cb' },
    ]);
  });
});

describe('shown items and slices', () => {
  it('group items beyond the maximum as "Pozostałe"', () => {
    const items = Array.from({ length: 11 }, (_, i) => ({ name: `T${i}`, amount: 110 - 10 * i, color: '#123456' }));
    const shown = shownPieItems(items, 7);
    expect(shown.map((i) => i.name)).toEqual(['T0', 'T1', 'T2', 'T3', 'T4', 'T5', 'T6', 'Pozostałe']);
    expect(shown[7]).toEqual({ name: 'Pozostałe', amount: 40 + 30 + 20 + 10, color: '#858b96' });
    expect(shownPieItems(items.slice(0, 7), 7)).toHaveLength(7);
  });

  it('start at twelve o’clock and go round once', () => {
    const slices = pieSlices([
      { name: 'a', amount: 3, color: '#000001' },
      { name: 'b', amount: 1, color: '#000002' },
    ]);
    expect(slices.map((s) => [s.start, s.end])).toEqual([
      [-Math.PI / 2, Math.PI],
      [Math.PI, (3 * Math.PI) / 2],
    ]);
    expect(pieSlices([{ name: 'a', amount: 0, color: '#000001' }])).toEqual([]);
  });
});

describe('pie page', () => {
  const painted: { slices: readonly PieSlice[]; side: number; radius: number }[] = [];
  const paint: PiePainter = (slices, side, radius) => {
    painted.push({ slices, side, radius });
    return `data:image/png;base64,PIE${painted.length}`;
  };
  const chart = (title: string, amounts: number[]): ReportPieChart => ({
    title,
    items: amounts.map((amount, i) => ({ name: `${title} ${i}`, amount, color: '#8f74cb' })),
  });

  it('without charts says there is nothing to draw', () => {
    const doc = new RecordingDocument();
    drawReportPiePage(doc, 'Q1 2026', [], paint);
    expect(doc.texts().map((t) => [t.page, t.text, t.x, t.y, t.size])).toEqual([
      [2, 'Struktura raportu', 40, 52, 20],
      [2, 'Q1 2026', 40, 70, 10],
      [2, 'Brak danych do utworzenia wykresów kołowych dla wybranego zakresu.', 40, 110, 12],
    ]);
  });

  it.each([
    [1, [[70, 295, 210]], [[310, 290]]],
    [2, [[44, 202, 136], [44, 502, 136]], [[205, 225], [205, 525]]],
    [3, [[44, 122, 96], [44, 357, 96], [44, 592, 96]], [[155, 145], [155, 380], [155, 615]]],
  ])('%s chart(s): pictures and legends where the layout puts them', (count, pictures, legends) => {
    painted.length = 0;
    const doc = new RecordingDocument();
    const charts = Array.from({ length: count }, (_, i) => chart(`Wykres ${i}`, [1]));
    drawReportPiePage(doc, 'Rok 2026', charts, paint);
    const images = doc.calls.filter((c) => c.op === 'image');
    expect(images.map((c) => [c.x, c.y, c.width])).toEqual(pictures);
    expect(images.every((c) => c.op === 'image' && c.width === c.height)).toBe(true);
    const titles = charts.map((c) => doc.find(c.title)!);
    expect(titles.map((t) => [t.x, t.y, t.style, t.size])).toEqual(legends.map(([x, y]) => [x, y, 'bold', 11]));
    // Four pixels per point; a single item fills the disc and shows 100.0%.
    expect(painted.map((p) => [p.side, p.radius])).toEqual(pictures.map(([, , w]) => [Math.ceil(4 * w), 2 * w]));
    expect(painted[0].slices).toHaveLength(1);
    const share = doc.find('100.0%')!;
    expect([share.x, share.align]).toEqual([545, 'right']);
  });

  it('writes one legend line per shown item with its share, adding up to 100 %', () => {
    const doc = new RecordingDocument();
    drawReportPiePage(doc, 'Rok 2026', [chart('A', [110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10]), chart('B', [1])], paint);
    const legend = doc.texts().filter((t) => t.align === 'right' && t.y < 500);
    expect(legend.map((t) => t.y)).toEqual([242, 257, 272, 287, 302, 317, 332, 347]);
    const shares = legend.map((t) => Number.parseFloat(String(t.text)));
    expect(shares.reduce((a, b) => a + b, 0)).toBeCloseTo(100, 0);
    expect(legend[7].text).toBe('15.2%');
    expect(doc.find('Pozostałe')).toMatchObject({ x: 217, y: 347 });
    const squares = doc.rects().filter((r) => r.y < 500);
    expect(squares[0]).toMatchObject({ x: 205, y: 235, width: 7, height: 7, fill: [143, 116, 203] });
    expect(squares[7].fill).toEqual([133, 139, 150]);
  });

  it('shows 0.0% for items that sum to nothing', () => {
    const doc = new RecordingDocument();
    drawReportPiePage(doc, 'Rok 2026', [chart('Z', [0, 0])], paint);
    expect(doc.texts().filter((t) => t.align === 'right').map((t) => t.text)).toEqual(['0.0%', '0.0%']);
  });
});
