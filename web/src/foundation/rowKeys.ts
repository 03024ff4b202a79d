// List keys for records whose ids may repeat (imported goals and recurring items keep the ids
// their entries link to, repeats included): a row is keyed by its id, and a repeat by the id
// and the first free number after it, so two rows never share a key and a row's key stays the
// same while the rows before it do.

/** One key per id, in order, none twice. */
export function rowKeys(ids: readonly unknown[]): string[] {
  const used = new Set<string>();
  return ids.map((id) => {
    const base = String(id);
    let key = base;
    for (let n = 1; used.has(key); n++) key = `${base}#${n}`;
    used.add(key);
    return key;
  });
}
