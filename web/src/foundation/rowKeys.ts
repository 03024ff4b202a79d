// List keys for records whose ids may repeat (imported goals and recurring items keep the ids
// their entries link to, repeats included): a row is keyed by its id, and a repeat by the id
// and the first free number after it, so two rows never share a key and a row's key stays the
// same while the rows before it do.

/** One key per id, in order, none twice. */
export function rowKeys(ids: readonly unknown[]): string[] {
  const used = new Set<string>();
  // Per id, the number its last repeat took: every number up to it is taken, and keys are only
  // ever added, so the next repeat looks on from there (thousands of repeats stay linear).
  const lastNumber = new Map<string, number>();
  return ids.map((id) => {
    const base = String(id);
    let key = base;
    let n = lastNumber.get(base) ?? 0;
    while (used.has(key)) key = `${base}#${++n}`;
    if (n > 0) lastNumber.set(base, n);
    used.add(key);
    return key;
  });
}
