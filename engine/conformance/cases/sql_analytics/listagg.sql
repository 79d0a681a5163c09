CREATE TABLE emp (empno NUMBER, ename VARCHAR2(10), deptno NUMBER, comm NUMBER);
INSERT INTO emp VALUES (1, 'KING', 10, NULL);
INSERT INTO emp VALUES (2, 'CLARK', 10, NULL);
INSERT INTO emp VALUES (3, 'MILLER', 10, NULL);
INSERT INTO emp VALUES (4, 'SCOTT', 20, NULL);
INSERT INTO emp VALUES (5, 'FORD', 20, NULL);
INSERT INTO emp VALUES (8, 'ALLEN', 30, 300);
INSERT INTO emp VALUES (9, 'WARD', 30, 500);
INSERT INTO emp VALUES (10, 'TURNER', 30, 0);
INSERT INTO emp VALUES (11, NULL, 40, NULL);
DECLARE
  s VARCHAR2(4000);
BEGIN
  FOR r IN (SELECT deptno, LISTAGG(ename, ',') WITHIN GROUP (ORDER BY ename) names
              FROM emp GROUP BY deptno ORDER BY deptno) LOOP
    DBMS_OUTPUT.PUT_LINE(r.deptno || ' [' || r.names || ']');
  END LOOP;
  SELECT LISTAGG(ename, '; ') WITHIN GROUP (ORDER BY comm DESC, ename) INTO s
    FROM emp WHERE deptno IN (10, 30);
  DBMS_OUTPUT.PUT_LINE('comm desc: ' || s);
  SELECT LISTAGG(ename, '; ') WITHIN GROUP (ORDER BY comm, ename DESC) INTO s
    FROM emp WHERE deptno IN (10, 30);
  DBMS_OUTPUT.PUT_LINE('comm asc: ' || s);
  SELECT LISTAGG(deptno) WITHIN GROUP (ORDER BY deptno DESC) INTO s
    FROM (SELECT DISTINCT deptno FROM emp);
  DBMS_OUTPUT.PUT_LINE('no separator: ' || s);
  SELECT LISTAGG(ename, ',') WITHIN GROUP (ORDER BY empno) INTO s FROM emp WHERE deptno = 99;
  DBMS_OUTPUT.PUT_LINE('no rows: ' || NVL(s, 'null'));
  FOR r IN (SELECT ename, LISTAGG(ename, '+') WITHIN GROUP (ORDER BY ename)
                          OVER (PARTITION BY deptno) team
              FROM emp WHERE deptno = 20 ORDER BY ename) LOOP
    DBMS_OUTPUT.PUT_LINE(r.ename || ' in ' || r.team);
  END LOOP;
END;
/
DECLARE
  s VARCHAR2(32767);
BEGIN
  SELECT LISTAGG(RPAD('x', 1000, 'x'), ',') WITHIN GROUP (ORDER BY empno) INTO s FROM emp;
  DBMS_OUTPUT.PUT_LINE(LENGTH(s));
EXCEPTION
  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
