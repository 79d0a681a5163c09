-- Workload : sql_merge_analytic  (Oracle PL/SQL twin of sql_merge_analytic.plpgsql)
-- N: 100000
-- Checksum: 25076035000   (result for the N above)
-- Iteration: one row of the 100,000-row table BENCH_SALES, taken through two analytic
--            queries (a running sum per group, a rank per group) and one MERGE of the whole
--            table into BENCH_TOTALS (half the rows matched and updated, half inserted),
--            rolled back at the end so every run starts from the same data.
-- Prints: checksum=<value>; must equal the Checksum line above.
-- Assumes a schema without BENCH_SALES and BENCH_TOTALS tables.

-- [setup] -- run once, untimed ------------------------------------------
CREATE TABLE bench_sales (
  id     NUMBER(10) PRIMARY KEY,
  grp    NUMBER(10) NOT NULL,
  amount NUMBER(10) NOT NULL
);
CREATE TABLE bench_totals (
  id    NUMBER(10) PRIMARY KEY,
  grp   NUMBER(10),
  total NUMBER(12)
);

BEGIN
  FOR i IN 1 .. 100000 LOOP
    INSERT INTO bench_sales (id, grp, amount) VALUES (i, MOD(i, 100), MOD(i * 37, 1000));
  END LOOP;
  INSERT INTO bench_totals (id, grp, total)
    SELECT id, grp, 0 FROM bench_sales WHERE MOD(id, 2) = 0;
  COMMIT;
END;
/

-- [timed] ----------------------------------------------------------------
DECLARE
  running_total NUMBER;
  top_rows      NUMBER;
  merged        NUMBER;
  grand_total   NUMBER;
BEGIN
  SELECT SUM(running) INTO running_total
    FROM (SELECT SUM(amount) OVER (PARTITION BY grp ORDER BY id) AS running
            FROM bench_sales);
  SELECT COUNT(*) INTO top_rows
    FROM (SELECT RANK() OVER (PARTITION BY grp ORDER BY amount DESC) AS rnk
            FROM bench_sales)
   WHERE rnk = 1;
  MERGE INTO bench_totals t
  USING bench_sales s
  ON (t.id = s.id)
  WHEN MATCHED THEN UPDATE SET t.total = s.amount * 2
  WHEN NOT MATCHED THEN INSERT (id, grp, total) VALUES (s.id, s.grp, s.amount);
  merged := SQL%ROWCOUNT;
  SELECT SUM(total) INTO grand_total FROM bench_totals;
  ROLLBACK;
  DBMS_OUTPUT.PUT_LINE('checksum=' || TO_CHAR(running_total + top_rows + merged + grand_total));
END;
/
