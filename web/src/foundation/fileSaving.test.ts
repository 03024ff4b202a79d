import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DESKTOP_HOST_MARKER,
  detectDesktopHost,
  isDesktopHost,
  loadHostModule,
  downloadName,
  saveJsonToDownloads,
} from './fileSaving';

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function readText(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(blob);
  });
}

function fakeWindow(extra: Record<string, unknown>, userAgent = 'Mozilla/5.0 AppleWebKit/605.1.15') {
  return { navigator: { userAgent }, ...extra } as unknown as Window & Record<string, unknown>;
}

describe('host detection', () => {
  it('is false in a plain web view, so no host module is loaded', async () => {
    expect(isDesktopHost).toBe(false);
    expect(await loadHostModule('fs')).toBeUndefined();
  });

  it.each([
    [undefined, false],
    [fakeWindow({}), false],
    [fakeWindow({ [DESKTOP_HOST_MARKER]: {} }), true],
    [fakeWindow({}, 'Mozilla/5.0 Kestavo-Desktop/1.0'), true],
  ])('detects a desktop host: case %#', (win, expected) => {
    expect(detectDesktopHost(win)).toBe(expected);
  });
});

describe('saveJsonToDownloads', () => {
  it('downloads two-space-indented JSON under the given name', async () => {
    vi.useFakeTimers();
    const blobs: Blob[] = [];
    const createObjectURL = vi.fn((b: Blob) => {
      blobs.push(b);
      return 'blob:kestavo/1';
    });
    const revokeObjectURL = vi.fn();
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });

    const message = await saveJsonToDownloads('kestavo-backup-20250307.json', { a: [1, 2] });

    expect(message).toBe('Plik JSON zapisano w folderze Pobrane.');
    expect(clicked).toHaveLength(1);
    expect(clicked[0].download).toBe('kestavo-backup-20250307.json');
    expect(clicked[0].href).toBe('blob:kestavo/1');
    expect(clicked[0].isConnected).toBe(false);
    // the temporary address is released afterwards
    vi.runAllTimers();
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:kestavo/1');
    vi.useRealTimers();
    expect(blobs[0].type).toBe('application/json');
    expect(await readText(blobs[0])).toBe('{\n  "a": [\n    1,\n    2\n  ]\n}');
  });
});

describe('downloadName', () => {
  it.each([
    ['Raport\nmarzec 2025.json', 'Raportmarzec 2025.json'],
    ['a\r\nb\tc\u0000d\u007f.pdf', 'abcd.pdf'],
    ['Kestavo_Styczeń-2025.pdf', 'Kestavo_Styczeń-2025.pdf'],
  ])('%j is handed over as %j', (name, expected) => {
    expect(downloadName(name)).toBe(expected);
  });

  it('is the name the download gets', async () => {
    Object.assign(URL, { createObjectURL: () => 'blob:kestavo/2', revokeObjectURL: () => {} });
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    await saveJsonToDownloads('kopia\n1.json', {});
    expect(clicked[0].download).toBe('kopia1.json');
  });
});
