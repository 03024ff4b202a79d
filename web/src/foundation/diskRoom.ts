// Room on the disk that holds the page's storage. The web engine writes what the page stored to
// disk a moment later, and a write that finds the disk full is lost without a word. The host
// sets `window.__kestavoDiskRoom` ({low: boolean}) before the page's code runs and replaces it
// whenever the room crosses what the engine needs for one write of the whole storage; while it
// says low, every write is refused before the storage takes it.

/** The refusal's own text (the import's message puts it after its prefix). */
export const DISK_FULL_REASON = 'brak miejsca na dysku.';
export const DISK_FULL_MESSAGE = `Nie udało się zapisać zmian: ${DISK_FULL_REASON}`;

export class DiskFullError extends Error {
  constructor() {
    super(DISK_FULL_REASON);
    this.name = 'DiskFullError';
  }
}

export function isDiskFullError(error: unknown): boolean {
  return error instanceof DiskFullError;
}

/** Whether the host says the disk lacks the room; false where no host tells (tests, a browser). */
export function isDiskRoomLow(): boolean {
  const room: unknown = (globalThis as { __kestavoDiskRoom?: unknown }).__kestavoDiskRoom;
  return typeof room === 'object' && room !== null && (room as { low?: unknown }).low === true;
}

/** Raises DiskFullError while the disk lacks the room, before anything is written. */
export function refuseWhileDiskLow(): void {
  if (isDiskRoomLow()) throw new DiskFullError();
}
