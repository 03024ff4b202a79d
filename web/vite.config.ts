/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';

/** Debian's fonts-dejavu-core; scripts/install-deps.sh installs it. */
const PDF_FONT_SOURCE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

/**
 * Ships the PDF reports' font as /DejaVuSans.ttf, taken from the installed system package at
 * build time rather than kept in the repository.
 */
function pdfReportFont(): Plugin {
  return {
    name: 'kestavo-pdf-report-font',
    apply: 'build',
    generateBundle() {
      let source: Buffer;
      try {
        source = readFileSync(PDF_FONT_SOURCE);
      } catch {
        this.error(`${PDF_FONT_SOURCE} is missing: install fonts-dejavu-core (bash scripts/install-deps.sh)`);
      }
      this.emitFile({ type: 'asset', fileName: 'DejaVuSans.ttf', source });
    },
  };
}

/**
 * Links the chart chunk from the start page as a module preload, right after the application
 * module: the charts import it only after the first render, and by then it is at hand.
 */
function preloadChartChunk(): Plugin {
  return {
    name: 'kestavo-preload-chart-chunk',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const chunk = Object.values(ctx.bundle ?? {}).find((file) => file.type === 'chunk' && file.name === 'charts');
        const entry = /<script type="module"[^>]*><\/script>\n?/.exec(html);
        if (!chunk || !entry) throw new Error('index.html: no chart chunk or application module to preload it after');
        const at = entry.index + entry[0].length;
        const link = `    <link rel="modulepreload" crossorigin href="/${chunk.fileName}">\n`;
        return html.slice(0, at) + link + html.slice(at);
      },
    },
  };
}

/**
 * Fetches the interface face with the page: its files are otherwise asked for only when the first
 * layout meets text, and the text is then laid out twice (fallback face, then this one).
 */
function preloadInterfaceFace(): Plugin {
  return {
    name: 'kestavo-preload-interface-face',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const faces = Object.values(ctx.bundle ?? {}).filter(
          (file) => file.type === 'asset' && /^assets\/inter-.*\.woff2$/.test(file.fileName),
        );
        if (faces.length === 0) throw new Error('index.html: no interface face to preload');
        const links = faces
          .map((face) => `    <link rel="preload" as="font" type="font/woff2" crossorigin href="/${face.fileName}">\n`)
          .join('');
        const at = html.indexOf('    <script type="module"');
        if (at < 0) throw new Error('index.html: no application module to preload the face before');
        return html.slice(0, at) + links + html.slice(at);
      },
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), preloadChartChunk(), preloadInterfaceFace(), pdfReportFont()],
  base: '/',
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    rolldownOptions: {
      // The PDF writer's optional HTML and SVG renderers, which the reports never use: left out of
      // the build (their imports would only run on a call to those features).
      external: ['html2canvas', 'dompurify', 'canvg'],
      output: {
        codeSplitting: {
          groups: [
            // Everything the start needs stays in the application module: without this group,
            // the code that it shares with the lazily loaded views and dialogs would be cut into
            // small common chunks, each one more file to fetch before the first render.
            {
              name: 'index',
              tags: ['$initial'],
            },
            // The chart library, its React bindings and their set-up form one chunk, imported
            // after the first render.
            {
              name: 'charts',
              // React itself stays in the start-up module.
              includeDependenciesRecursively: false,
              test: /node_modules[\\/](chart\.js|@kurkle|react-chartjs-2)[\\/]|src[\\/]foundation[\\/]chartSetup\.ts$/,
            },
          ],
        },
      },
    },
  },
  test: {
    // Whole-application tests take seconds in jsdom on a busy machine; a hang still fails.
    testTimeout: 30000,
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
