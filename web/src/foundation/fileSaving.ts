// Host detection and saving files. In this program the page runs in a plain
// web view: there is no desktop host marker, and a JSON document is saved as a
// download, which the host stores in the download folder without asking.

/** Global that a desktop host with its own file services would set on the window. */
export const DESKTOP_HOST_MARKER = '__KESTAVO_DESKTOP_HOST__';
/** User-agent token of such a host. */
export const DESKTOP_HOST_UA_TOKEN = 'kestavo-desktop';

export const JSON_SAVED_MESSAGE = 'Plik JSON zapisano w folderze Pobrane.';

// Long enough for the web view to pick the download up before the address dies.
const OBJECT_URL_LIFETIME_MS = 60_000;

export function detectDesktopHost(
  win: (Window & Record<string, unknown>) | undefined,
): boolean {
  if (!win) return false;
  if (win[DESKTOP_HOST_MARKER] !== undefined) return true;
  const ua = typeof win.navigator?.userAgent === 'string' ? win.navigator.userAgent : '';
  return ua.toLowerCase().includes(DESKTOP_HOST_UA_TOKEN);
}

export const isDesktopHost: boolean = detectDesktopHost(
  typeof window === 'undefined' ? undefined : (window as unknown as Window & Record<string, unknown>),
);

/**
 * A host module by name, from the desktop host's own registry. Outside a
 * desktop host nothing is loaded and the result is empty.
 */
export async function loadHostModule(name: string): Promise<unknown> {
  if (!isDesktopHost) return undefined;
  const host = (window as unknown as Record<string, unknown>)[DESKTOP_HOST_MARKER];
  if (typeof host !== 'object' || host === null) return undefined;
  const modules = (host as { modules?: Record<string, unknown> }).modules;
  return modules && Object.prototype.hasOwnProperty.call(modules, name) ? modules[name] : undefined;
}

/**
 * The name handed to the web view. The engine silently drops a download whose name holds a
 * line break (before the host ever sees it), so control characters go here; the host shortens
 * names too long for the file system.
 */
export function downloadName(fileName: string): string {
  // eslint-disable-next-line no-control-regex
  return fileName.replace(/[\u0000-\u001f\u007f]/g, '');
}

/** Starts a download of a file with the given name and content. */
export function downloadBlob(fileName: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = downloadName(fileName);
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
}

/** Saves data as two-space-indented JSON under the given file name; resolves with the message to show. */
export async function saveJsonToDownloads(fileName: string, data: unknown): Promise<string> {
  const text = JSON.stringify(data, null, 2);
  downloadBlob(fileName, new Blob([text], { type: 'application/json' }));
  return JSON_SAVED_MESSAGE;
}
