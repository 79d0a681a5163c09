CREATE TABLE emp (empno NUMBER, ename VARCHAR2(10), deptno NUMBER, sal NUMBER, comm NUMBER);
INSERT INTO emp VALUES (1, 'KING', 10, 5000, NULL);
INSERT INTO emp VALUES (2, 'CLARK', 10, 2450, NULL);
INSERT INTO emp VALUES (3, 'MILLER', 10, 1300, NULL);
INSERT INTO emp VALUES (4, 'SCOTT', 20, 3000, NULL);
INSERT INTO emp VALUES (5, 'FORD', 20, 3000, NULL);
INSERT INTO emp VALUES (6, 'JONES', 20, 2975, NULL);
INSERT INTO emp VALUES (7, 'ADAMS', 20, 1100, NULL);
INSERT INTO emp VALUES (8, 'ALLEN', 30, 1600, 300);
INSERT INTO emp VALUES (9, 'WARD', 30, 1250, 500);
INSERT INTO emp VALUES (10, 'TURNER', 30, 1500, 0);
BEGIN
  FOR r IN (SELECT ename, deptno,
                   ROW_NUMBER() OVER (PARTITION BY deptno ORDER BY sal DESC, ename) rn,
                   RANK() OVER (PARTITION BY deptno ORDER BY sal DESC) rk,
                   DENSE_RANK() OVER (ORDER BY sal DESC) drk,
                   SUM(sal) OVER (PARTITION BY deptno) dept_total,
                   SUM(sal) OVER (PARTITION BY deptno ORDER BY sal DESC) running,
                   LAG(sal) OVER (PARTITION BY deptno ORDER BY sal DESC, ename) prev,
                   LEAD(sal, 2, -1) OVER (PARTITION BY deptno ORDER BY sal DESC, ename) next2,
                   FIRST_VALUE(ename) OVER (PARTITION BY deptno ORDER BY sal DESC, ename) top,
                   LAST_VALUE(ename) OVER (PARTITION BY deptno ORDER BY sal DESC, ename) so_far,
                   LAST_VALUE(ename) OVER (PARTITION BY deptno ORDER BY sal DESC, ename
                     ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) bottom,
                   NTILE(3) OVER (ORDER BY empno) third,
                   COUNT(*) OVER () n,
                   MAX(sal) OVER (ORDER BY empno ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) near_max,
                   COUNT(comm) OVER (ORDER BY empno ROWS 2 PRECEDING) recent_comms
            FROM emp ORDER BY deptno, rn) LOOP
    DBMS_OUTPUT.PUT_LINE(r.deptno || ' ' || r.ename || ' rn=' || r.rn || ' rank=' || r.rk ||
      ' dense=' || r.drk || ' total=' || r.dept_total || ' running=' || r.running ||
      ' prev=' || NVL(TO_CHAR(r.prev), '-') || ' next2=' || r.next2 || ' top=' || r.top ||
      ' so_far=' || r.so_far || ' bottom=' || r.bottom || ' third=' || r.third || ' n=' || r.n ||
      ' near_max=' || r.near_max || ' comms=' || r.recent_comms);
  END LOOP;
END;
/
BEGIN
  FOR r IN (SELECT ename, comm,
                   ROW_NUMBER() OVER (ORDER BY comm, ename) up,
                   ROW_NUMBER() OVER (ORDER BY comm DESC, ename) down,
                   ROW_NUMBER() OVER (ORDER BY comm NULLS FIRST, ename) up_nulls_first
            FROM emp WHERE deptno IN (10, 30) ORDER BY up) LOOP
    DBMS_OUTPUT.PUT_LINE(r.ename || ' ' || NVL(TO_CHAR(r.comm), 'null') || ' up=' || r.up ||
      ' down=' || r.down || ' nulls_first=' || r.up_nulls_first);
  END LOOP;
END;
/
DECLARE
  n NUMBER;
BEGIN
  SELECT MAX(rn) INTO n
    FROM (SELECT ROW_NUMBER() OVER (ORDER BY sal) rn FROM emp WHERE deptno = 20);
  DBMS_OUTPUT.PUT_LINE('inline view ' || n);
END;
/
DECLARE
  n NUMBER;
BEGIN
  EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM emp WHERE ROW_NUMBER() OVER (ORDER BY sal) = 1'
    INTO n;
EXCEPTION
  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('in WHERE ' || SQLCODE);
END;
/
DECLARE
  n NUMBER;
BEGIN
  EXECUTE IMMEDIATE 'SELECT ROW_NUMBER() FROM emp' INTO n;
EXCEPTION
  WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);
END;
/
