// One real PDF per run, made with the real writer and font and read back with pdftotext.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Entry, TaxEntry } from '../foundation/records';
import { drawPdfReport, makePdfReport, type ReportRequest } from './generatePdfReport';
import { fontLoadFailedMessage, resetPdfFontCache } from './pdfWriter';
import { RecordingDocument } from './recordingDocument';

const FONT_PATH = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
// 1 × 1 PNG standing in for the canvas, which jsdom lacks.
const TINY_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

let fontBytes: Buffer;
const fetched: string[] = [];

function serve(fontStatus = 200) {
  fetched.length = 0;
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: string | URL) => {
      const path = new URL(String(input), 'http://app.test/').pathname;
      fetched.push(path);
      if (path === '/DejaVuSans.ttf' && fontStatus === 200) return new Response(new Uint8Array(fontBytes));
      return new Response('brak', { status: path === '/DejaVuSans.ttf' ? fontStatus : 404 });
    }),
  );
}

beforeAll(() => {
  fontBytes = readFileSync(FONT_PATH);
});

afterEach(() => {
  vi.unstubAllGlobals();
  resetPdfFontCache();
});

let nextId = 1000;
function entry(over: Partial<Entry> & Pick<Entry, 'date'>): Entry {
  return { id: nextId++, amount: 10, type: 'expense', ...over };
}

function tax(date: string, gross: number, rate: number): TaxEntry {
  return { id: nextId++, gross, rate, desc: `Faktura ${rate}`, date, addedDate: date, linkedTxId: 0 };
}

const marchRequest = (over: Partial<ReportRequest> = {}): ReportRequest => ({
  entries: [
    entry({ date: '2026-03-14', amount: 5000, type: 'income', netAmount: 3850, desc: 'zażółć gęślą jaźń', tags: ['Praca'] }),
    entry({ date: '2026-03-15', amount: 12.34, desc: 'Chleb', tags: ['Jedzenie'] }),
    entry({ date: '2026-03-16', amount: 1, desc: 'przed\tpo tabulatorze' }),
    ...Array.from({ length: 60 }, (_, i) => entry({ date: '2026-03-02', amount: 1 + i, desc: `Zakup ${i + 1}` })),
  ],
  taxEntries: [tax('2026-03-14', 5000, 23), tax('2026-03-20', 1000, 8), tax('2026-03-21', 200, 50)],
  tags: [{ name: 'Jedzenie', color: '#ff0000' }],
  picker: { range: 'month', year: 2026, month: 2, quarter: 1, half: 1 },
  includeCharts: true,
  includeTaxes: true,
  logoUrl: '/assets/logo-1234.png',
  ...over,
});

function pdfText(blobBytes: Uint8Array): string {
  const dir = mkdtempSync(join(tmpdir(), 'kestavo-pdf-'));
  const file = join(dir, 'raport.pdf');
  writeFileSync(file, blobBytes);
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

describe('real PDF report', () => {
  it('prints Polish letters, summaries, continued tables, the per-rate table and the pie page', async () => {
    serve();
    const made = await makePdfReport(marchRequest(), () => TINY_PNG);
    expect(made.fileName).toBe('Kestavo_marzec-2026.pdf');
    const bytes = new Uint8Array(made.bytes);
    expect(new TextDecoder().decode(bytes.subarray(0, 5))).toBe('%PDF-');
    const text = pdfText(bytes);

    expect(text).toContain('Raport: marzec 2026');
    expect(text).toContain('zażółć gęślą jaźń');
    // A control character in a description prints as a space instead of cutting the text off.
    expect(text).toMatch(/przed\s+po tabulatorze/);
    expect(text).toMatch(/Przychód\s+Przychody netto\s+-\s+3850\.00 zł/);
    expect(text).toMatch(/Wydatek\s+Wydatki\s+-\s+1843\.34 zł/);
    expect(text).toMatch(/Saldo\s+Przychody netto minus wydatki\s+-\s+2006\.66 zł/);
    expect(text).toMatch(/Podatek\s+Kwota do odłożenia\s+-\s+1330\.00 zł/);
    expect(text).toMatch(/-\s+Netto\s+Suma netto\s+-\s+4870\.00 zł/);
    expect(text).toMatch(/23%\s+Podatek do odłożenia\s+VAT\s+1150\.00 zł/);
    expect(text).toMatch(/4%\s+Podatek do odłożenia\s+PIT \/ inne\s+0\.00 zł/);
    expect(text).toMatch(/50%\s+Podatek do odłożenia\s+Dodatkowe\s+100\.00 zł/);
    expect(text).toContain('Wpisy historii (ciag dalszy)');
    expect(text).toMatch(/2026-03-14\s+Przychód\s+zażółć gęślą jaźń\s+Praca\s+\+3850\.00 zł/);
    expect(text).toContain('Struktura raportu');
    expect(text).toContain('Podatek według stawki');
    expect(text).not.toMatch(/NaN|-0\.00/);
    // Three pages of tables and the pie page.
    expect(text.split('\f').filter((page) => page.trim() !== '')).toHaveLength(4);
    // Font from the app's own origin; the logo failed (404) and the report went on without it.
    expect([...fetched].sort()).toEqual(['/DejaVuSans.ttf', '/assets/logo-1234.png']);
  });

  it('fails with the font message when the font is missing, and fetches it afresh next time', async () => {
    serve(404);
    await expect(makePdfReport(marchRequest({ includeCharts: false }))).rejects.toThrow(fontLoadFailedMessage(404));
    expect(fontLoadFailedMessage(404)).toBe('Nie udało się wczytać czcionki PDF (404).');
    serve();
    const { bytes } = await makePdfReport(marchRequest({ includeCharts: false }));
    expect(bytes.byteLength).toBeGreaterThan(0);
    expect(fetched).toContain('/DejaVuSans.ttf');
  });
});

describe('report order', () => {
  it('draws header, summaries, entry tables and the pie page in order, leaving parts out by option', () => {
    const titles = (over: Partial<ReportRequest>) => {
      const doc = new RecordingDocument();
      drawPdfReport(doc, marchRequest(over), { generatedAt: 'teraz', logo: null, paint: () => TINY_PNG });
      return doc
        .texts()
        .filter((t) => t.size === 15 || t.size === 20)
        .map((t) => t.text);
    };
    expect(titles({})).toEqual([
      'Podsumowanie budżetu',
      'Podsumowanie podatkowe',
      'Kwoty według stawek podatku',
      'Wpisy historii',
      'Wpisy historii (ciag dalszy)',
      'Wpisy historii (ciag dalszy)',
      'Wpisy podatkowe',
      'Struktura raportu',
    ]);
    expect(titles({ includeTaxes: false, includeCharts: false })).toEqual([
      'Podsumowanie budżetu',
      'Wpisy historii',
      'Wpisy historii (ciag dalszy)',
    ]);
  });

  it('stops the report when a pie cannot be painted', () => {
    const doc = new RecordingDocument();
    const broken = () => {
      throw new Error('Nie udało się narysować wykresu kołowego.');
    };
    expect(() => drawPdfReport(doc, marchRequest(), { generatedAt: 'teraz', logo: null, paint: broken })).toThrow(
      'Nie udało się narysować wykresu kołowego.',
    );
  });
});
