import { describe, expect, it, vi } from 'vitest';
import type { jsPDF } from 'jspdf';
import { bytesToBase64, canvasPiePainter, evenlySpacedRuns, JsPdfReportDocument, loadImageAsDataUrl } from './pdfWriter';
import { drawReportTable } from './reportLayout';
import { RecordingDocument } from './recordingDocument';
import type { ReportRow } from './reportContent';

/** Just enough of jsPDF to see where each line of text lands. */
function fakePdf() {
  const printed: { page: number; x: number; y: number; text: string; size: number }[] = [];
  let page = 1;
  let size = 12;
  let textCalls = 0;
  const pdf = {
    output: () => new ArrayBuffer(0),
    addPage: () => void (page += 1),
    setFont: () => {},
    setFontSize: (n: number) => void (size = n),
    setFillColor: () => {},
    setDrawColor: () => {},
    setLineWidth: () => {},
    rect: () => {},
    line: () => {},
    addImage: () => {},
    splitTextToSize: (text: string) => text.split('\n'),
    text: (text: string | string[], x: number, y: number, options: { lineHeightFactor?: number } = {}) => {
      textCalls += 1;
      const lines = typeof text === 'string' ? [text] : text;
      const leading = size * (options.lineHeightFactor ?? 1.15);
      lines.forEach((line, i) => printed.push({ page, x, y: +(y + i * leading).toFixed(6), text: line, size }));
    },
  };
  return { pdf: pdf as unknown as jsPDF, printed, textCalls: () => textCalls };
}

describe('jsPDF report document', () => {
  it('prints every line where the layout put it, in fewer writer calls', () => {
    const rows: ReportRow[] = Array.from({ length: 120 }, (_, i) => ({
      date: `2026-03-${String(1 + (i % 28)).padStart(2, '0')}`,
      type: i % 2 ? 'Wydatek' : 'Przychód',
      description: i % 17 === 5 ? 'dwie\nlinie' : `Wpis ${i}`,
      tag: 'Dom',
      amount: `-${i}.00 zł`,
    }));
    const table = { title: 'Wpisy historii', rows };

    const recording = new RecordingDocument();
    drawReportTable(recording, { y: 130 }, table);
    const expected = recording.texts().flatMap((t) =>
      (typeof t.text === 'string' ? [t.text] : t.text).map((line, i) => ({
        page: t.page,
        x: t.x,
        y: +(t.y + i * t.size * 1.15).toFixed(6),
        text: line,
        size: t.size,
      })),
    );

    const fake = fakePdf();
    const doc = new JsPdfReportDocument(fake.pdf);
    drawReportTable(doc, { y: 130 }, table);
    doc.output();

    const key = (p: (typeof expected)[number]) => `${p.page}|${p.x}|${p.y}|${p.size}|${p.text}`;
    expect(fake.printed.map(key).sort()).toEqual(expected.map(key).sort());
    expect(fake.textCalls()).toBeLessThan(expected.length / 5);
  });

  it('groups evenly spaced baselines into runs', () => {
    const ys = (list: number[]) => evenlySpacedRuns(list.map((y) => ({ y }))).map((run) => run.map((t) => t.y));
    expect(ys([10, 28, 46, 82, 100, 118, 119])).toEqual([[10, 28, 46], [82, 100, 118], [119]]);
    expect(ys([5, 5, 5])).toEqual([[5], [5], [5]]);
    expect(ys([])).toEqual([]);
  });

  it('turns bytes into base64 across its slices', () => {
    const bytes = Uint8Array.from({ length: 100_000 }, (_, i) => (i * 7) % 256);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
    expect(bytesToBase64(new Uint8Array())).toBe('');
  });
});

describe('pictures', () => {
  it('a canvas without a 2D context stops the report with the pie message', () => {
    const getContext = vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    expect(() => canvasPiePainter([], 8, 4)).toThrow('Nie udało się narysować wykresu kołowego.');
    getContext.mockRestore();
  });

  it('fetches pictures from the application\'s own origin only', async () => {
    const fetch = vi.fn(async () => new Response(new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' })));
    vi.stubGlobal('fetch', fetch);
    await expect(loadImageAsDataUrl('https://example.com/logo.png')).rejects.toThrow();
    await expect(loadImageAsDataUrl('data:image/png;base64,AQID')).resolves.toBe('data:image/png;base64,AQID');
    expect(fetch).not.toHaveBeenCalled();
    await loadImageAsDataUrl('/assets/logo.png').catch(() => undefined);
    expect(fetch.mock.calls.map((call: unknown[]) => String(call[0]))).toEqual([`${window.location.origin}/assets/logo.png`]);
    vi.unstubAllGlobals();
  });
});
