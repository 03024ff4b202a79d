// Stands in for a view whose subsystem is not built yet.
export function PlaceholderCard({ title }: { title: string }) {
  return (
    <div className="card p-6 placeholder-card">
      <h2 className="text-lg font-extrabold">{title}</h2>
      <p className="mt-2 text-sm text-[var(--muted)]">Ta część aplikacji jest w przygotowaniu.</p>
    </div>
  );
}
