CREATE TABLE sales (region VARCHAR2(5), quarter VARCHAR2(2), amount NUMBER);
INSERT INTO sales VALUES ('east', 'Q1', 10);
INSERT INTO sales VALUES ('east', 'Q2', 20);
INSERT INTO sales VALUES ('east', 'Q2', 5);
INSERT INTO sales VALUES ('west', 'Q1', 7);
CREATE TABLE scores (name VARCHAR2(5), math NUMBER, art NUMBER);
INSERT INTO scores VALUES ('ann', 90, NULL);
INSERT INTO scores VALUES ('bob', 60, 75);
BEGIN
  FOR r IN (SELECT * FROM sales
            PIVOT (SUM(amount) total, COUNT(*) n FOR quarter IN ('Q1' AS q1, 'Q2' AS q2))
            ORDER BY region) LOOP
    DBMS_OUTPUT.PUT_LINE(r.region || ' q1=' || NVL(TO_CHAR(r.q1_total), '-') || '/' || r.q1_n ||
                         ' q2=' || NVL(TO_CHAR(r.q2_total), '-') || '/' || r.q2_n);
  END LOOP;
  FOR r IN (SELECT * FROM (SELECT quarter, amount FROM sales)
            PIVOT (MAX(amount) FOR quarter IN ('Q1' q1, 'Q2' q2, 'Q3' q3))) LOOP
    DBMS_OUTPUT.PUT_LINE('max q1=' || r.q1 || ' q2=' || r.q2 || ' q3=' || NVL(TO_CHAR(r.q3), '-'));
  END LOOP;
  FOR r IN (SELECT name, subject, score FROM scores
            UNPIVOT (score FOR subject IN (math AS 'MATH', art AS 'ART'))) LOOP
    DBMS_OUTPUT.PUT_LINE(r.name || ' ' || r.subject || ' ' || r.score);
  END LOOP;
  FOR r IN (SELECT name, subject, score FROM scores
            UNPIVOT INCLUDE NULLS (score FOR subject IN (math, art))) LOOP
    DBMS_OUTPUT.PUT_LINE(r.name || ' ' || r.subject || ' ' || NVL(TO_CHAR(r.score), 'null'));
  END LOOP;
END;
/
